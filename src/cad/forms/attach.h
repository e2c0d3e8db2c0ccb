#pragma once
// Attaching to the CAD, as every CAD command of the tool windows starts:
//
//   CadApplication* app = AttachAutoCad(this);
//   if (!app) return; // "AutoCAD尚未打开！" has been shown
//
// The program's CAD is its drawing window: attaching finds the open one and
// shows and raises it; when none is open it opens a new empty one, as a CAD
// started for the purpose would. Only when no CAD can be had at all (the
// scripted CAD of a test says so) the information box "AutoCAD尚未打开！"
// with one Yes button is shown.
#include "cad/autocad.h"

#include <QPointer>

class DrawingWindow;
class QWidget;

CadApplication* AttachAutoCad(QWidget* caller);

// The drawing window as the CAD service (installed by AttachAutoCad when no
// service is installed).
class DrawingWindowService : public CadService {
public:
    CadApplication* attach() override;
    // The window new drawing windows belong to (the main window).
    void setOwner(QWidget* owner);
    // The drawing window, if one was opened.
    DrawingWindow* window() const;

private:
    QPointer<QWidget> owner_;
    QPointer<DrawingWindow> window_;
};
