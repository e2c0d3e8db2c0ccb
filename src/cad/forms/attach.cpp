/*
 * Gets a CAD for the tool windows. AttachAutoCad installs the drawing-window service when none is
 * installed, makes the caller's outermost window its owner, and asks the installed service to
 * attach. On failure it shows the information box and returns null; otherwise it makes the
 * application visible. DrawingWindowService creates its window on first use and starts a new
 * drawing in it after the user has closed it.
 */
#include "cad/forms/attach.h"

#include "cad/forms/drawingwindow.h"
#include "ui/dialogs.h"

#include <QWidget>

CadApplication* AttachAutoCad(QWidget* caller) {
    if (!CadService::instance()) CadService::install(std::make_unique<DrawingWindowService>());
    if (auto* service = dynamic_cast<DrawingWindowService*>(CadService::instance())) {
        QWidget* top = caller ? caller->window() : nullptr;
        // Each window() step stops at a window, and a window may still have a parent, so the loop
        // keeps climbing until it reaches a widget with no parent.
        while (top && top->parentWidget())
            top = top->parentWidget()->window();
        service->setOwner(top);
    }
    CadApplication* app = CadService::instance()->attach();
    if (!app) {
        Dialogs::instance().message(caller, MessageKind::Information, {},
                                    QStringLiteral("AutoCAD尚未打开！"), MessageButtons::Yes);
        return nullptr;
    }
    app->setVisible(true);
    return app;
}

void DrawingWindowService::setOwner(QWidget* owner) {
    owner_ = owner;
}

// QPointer reads as null once the window has been deleted, so this returns null as well as before
// the first attach.
DrawingWindow* DrawingWindowService::window() const {
    return window_.data();
}

CadApplication* DrawingWindowService::attach() {
    if (!window_) {
        // The owner is read here, so setOwner must come before the first attach for the window to
        // be parented.
        window_ = new DrawingWindow(owner_.data());
    } else if (!window_->isVisible()) {
        window_->newDrawing(); // closed by the user: a CAD started again
    }
    return window_.data();
}
