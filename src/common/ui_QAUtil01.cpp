/*
 * Selects a combo item by text or by item data, and sets every date picker of a form to one
 * default date kept within the context's year bounds OldFrDt to OldToDt.
 */
#include "common/QAUtil01.h"

#include "platform/ui/Kit.h"
#include "platform/context/WorkContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>

void SelectComboItem(QComboBox* combo, long long id, const QString& text)
{
    if (!combo) return;
    // Text takes precedence over the id. Items match on trimmed, upper-cased text.
    if (!text.isEmpty()) {
        const QString wanted = text.trimmed().toUpper();
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            if (combo->itemText(i).trimmed().toUpper() == wanted) return;
        }
        if (!combo->isEditable()) {
            // A list-only combo takes no text outside its list.
            ShowUtilInfo(QStringLiteral("(Util-01/04) "), QStringLiteral("'Text' property is read-only"), 383);
            return;
        }
        {
            // Signals are blocked while the index is cleared, so listeners see only the text
            // change.
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(-1);
        }
        combo->setEditText(text);
        return;
    }
    // A negative id clears the selection. An id that matches no item leaves the current index as
    // it is.
    if (id < 0) {
        combo->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < combo->count(); ++i) {
        if (kit::ItemData(combo, i) == id) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void SetDefaultDates(QWidget* form)
{
    if (!form) return;
    const QList<QDateEdit*> pickers = form->findChildren<QDateEdit*>();
    if (pickers.isEmpty()) return;
    const WorkContext& c = Ctx();
    const QDate today = QDate::currentDate();
    const auto inYear = [&](const QDate& d) { return d.isValid() && !(d < c.OldFrDt) && !(c.OldToDt < d); };
    QDate value;
    // The order is: the last document date if it lies in the year, else today if in the year, else
    // the nearer bound. For example, today before OldFrDt gives OldFrDt.
    if (inYear(c.dtLastDocDate)) value = c.dtLastDocDate;
    else if (inYear(today)) value = today;
    else if (today < c.OldFrDt) value = c.OldFrDt;
    else value = c.OldToDt;
    for (QDateEdit* p : pickers) p->setDate(value);
}
