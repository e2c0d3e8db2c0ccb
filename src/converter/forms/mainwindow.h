#pragma once
// Pellicor's main window: a menu bar only. Each menu command opens a new
// converter window owned by it; they live until it is destroyed, which
// destroys them newest first.
#include "converter/forms/converterforms.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    TFormMain();
    ~TFormMain() override;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* N12 = nullptr;   // "老版本参数转换"
    QAction* N13 = nullptr; // "老版本四参数转换"
    QAction* N14 = nullptr; // "老版本七参数转换"

    // The converter windows opened from the menu, oldest first.
    std::vector<QWidget*> openedWindows() const;

public slots:
    void N13Click();
    void N14Click();

private:
    void open(QWidget* window);

    std::vector<QPointer<QWidget>> opened_;
};

// What the program makes at its start: the main window, shown, and one
// TForm1 and one TForm2 that stay hidden and are never shown.
struct PellicorWindows {
    PellicorWindows() { formMain.show(); }

    TFormMain formMain;
    TForm1 form1;
    TForm2 form2;
};

// The application's title.
inline constexpr const char* kPellicorTitle = "Loventa";
