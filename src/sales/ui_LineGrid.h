#pragma once
// The line grid of a bill window, edited in place. The grid is never typed
// into: a key on a cell opens the text box (txtGrid) or the list of its
// column over that cell; Enter in the editor hands the text to the
// procedure of its column, and only a value that passes reaches the cell.
// Leaving a line runs the window's row check. One controller serves every
// bill window: the window gives it its column map (the kind of each
// column, how a passed value is stored, its list) and its procedures.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class FlexGrid;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

class LineGrid : public QObject {
    Q_OBJECT
public:
    // The kind of a column (arrColRule).
    enum Kind : int {
        kFree = -1,      // typed, no key filter
        kText = 0,       // typed text
        kNumber = 1,     // typed number: ".", "/", the digits and BackSpace
        kList = 2,       // edited through its list
        kComputed = 3,   // keys are ignored
    };
    // How a value that passed its procedure is stored.
    enum class Store { AsTyped, PlainNumber, TwoDecimals };
    struct Column {
        int kind = kComputed;
        Store store = Store::TwoDecimals;
        QComboBox* list = nullptr;   // kList
    };
    struct Config {
        std::vector<Column> columns;
        int productIdCol = 0;   // a line holds a product when this cell reads above 0
        int nameCol = 0;        // Enter here on a line without product leaves the grid (0: Enter never leaves it)
        // Every Enter on wrapCol, on the cell or in its editor, goes to column
        // 1 of the next line; after the grid's last line, when it holds a
        // product, to a new line.
        int wrapCol = 0;
    };
    // What a list does with Enter (or a choice from its open list).
    enum class ListEnter { Stay, Close, CloseAndMove };
    struct Procedures {
        // False: no key reaches the grid at all (a saved bill on show).
        std::function<bool()> keysOn;
        // The window's rules for a key on a cell; false after its message ignores the key.
        std::function<bool(int row, int col, int keyAscii)> keyAllowed;
        // An editor or list is about to open.
        std::function<void()> editorOpening;
        // Enter on a non-empty editor, before the column's procedure.
        std::function<void()> committing;
        // The procedure of a column (CheckGridCell): true stores the text.
        std::function<bool(int row, int col, const QString& text)> checkCell;
        // The row check when the cursor leaves a line or the grid.
        std::function<bool(int row)> validateRow;
        // The Delete key on a cell.
        std::function<void(int row, int col)> deleteKey;
        // The item data of the line's item in a list about to open over
        // its cell (-1: none); after it opened, what else the window does.
        std::function<long long(QComboBox* list, int row)> listCurrent;
        std::function<void(QComboBox* list, int row)> listOpened;
        std::function<ListEnter(QComboBox* list, int row, int col)> listEnter;
        // The focus leaves a list for another control: false keeps it there.
        std::function<bool(QComboBox* list, int row, int col)> listLeave;
    };

    LineGrid(QWidget* form, FlexGrid* grid, QLineEdit* txtGrid, Config config, Procedures procedures);

    // The window's key preview hands every key here first; true: taken.
    bool PreviewKey(QKeyEvent* ke);
    // Set by Enter in an editor or list, cleared when an editor opens.
    bool bGridEnter = false;
    void HideEditors();
    bool EditorOpen() const;
    const Config& Columns() const { return cfg_; }

private:
    bool gridKey(QKeyEvent* ke);
    bool editorKey(QKeyEvent* ke);
    bool listKey(QComboBox* list, QKeyEvent* ke);
    void enterMove(int row, int col);
    void toNextLine(int row);
    void EditGridText(int keyAscii, const QString& typed);
    void EditGridCombo(QComboBox* list, int keyAscii, const QString& typed);
    void commitEditor();
    void listChosen(QComboBox* list);
    void cellChanged(int row, int col, int prevRow, int prevCol);
    void focusChanged(QWidget* old, QWidget* now);
    bool eventFilter(QObject* o, QEvent* e) override;
    int nextColumn(int col) const;
    int firstColumn() const;
    bool rowHasProduct(int row) const;

    QWidget* form_;
    FlexGrid* fg_;
    QLineEdit* txtGrid_;
    Config cfg_;
    Procedures proc_;
    int rowLeft_ = 0;
    bool inCellChange_ = false;
    bool closingByEnter_ = false;   // a list closed by Enter is not checked again on leaving
};
