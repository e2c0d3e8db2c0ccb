#include "ui/errorwrapper.h"

#include "core/errors.h"
#include "core/fpguard.h"
#include "ui/dialogs.h"

#include <QString>

#include <new>

bool Guarded(QWidget* parent, const std::function<void()>& handler) {
    QString text;
    try {
        ClearFpFaults();
        handler();
        ClearFpFaults();
        return true;
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    }
    ClearFpFaults();
    Dialogs::instance().showError(parent, text);
    return false;
}
