#include "ui/errorwrapper.h"

#include "core/errors.h"
#include "core/fpguard.h"
#include "grid/cellerror.h"
#include "ui/dialogs.h"
#include "ui/stringgrid.h"

#include <QString>

#include <new>

bool Guarded(QWidget* parent, const std::function<void()>& handler) {
    QString text;
    const Grid* grid = nullptr;
    int col = 0;
    int row = 0;
    try {
        ClearFpFaults();
        handler();
        ClearFpFaults();
        return true;
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
        if (const CellLocation* at = ErrorCell(e)) {
            grid = at->grid;
            col = at->col;
            row = at->row;
        }
    }
    ClearFpFaults();
    // The offending cell becomes the current one before the box shows, so the
    // user finds it there when the box closes.
    if (grid && parent)
        if (StringGrid* view = StringGrid::showing(parent->window(), *grid))
            view->showCell(col, row);
    Dialogs::instance().showError(parent, text);
    return false;
}
