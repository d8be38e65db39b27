#pragma once
// The frame a bill calculation works on, without widgets: the texts of a
// bill window's footer boxes and labels (by control name) and the cells of
// its line grid. The window maps them to its controls; a test or a
// benchmark to plain tables.
//
// Every figure a calculation writes goes through FormatAmt (two decimals)
// and is read back by the Val rule, so each step works on the rounded
// figure the person sees. A figure derived by dividing by a base that is 0
// is not written (its box keeps its text): the error box "Informative
// message" tells it, and the calculation goes on with its next step.
#include <QString>
#include <map>
#include <vector>

namespace sales {

// A bill window's boxes and labels by control name.
class BoxTexts {
public:
    virtual ~BoxTexts() = default;
    virtual QString Text(const QString& name) const = 0;
    virtual void SetText(const QString& name, const QString& text) = 0;
};

// A line grid's cells: row 0 the headings, the last row the empty entry row.
class GridCells {
public:
    virtual ~GridCells() = default;
    virtual int Rows() const = 0;
    virtual void SetRows(int rows) = 0;
    virtual QString TextMatrix(int row, int col) const = 0;
    virtual void SetTextMatrix(int row, int col, const QString& text) = 0;
};

// Plain tables for engines used without a window.
class TextBoxes : public BoxTexts {
public:
    QString Text(const QString& name) const override;
    void SetText(const QString& name, const QString& text) override { texts_[name] = text; }
private:
    std::map<QString, QString> texts_;
};

class TextCells : public GridCells {
public:
    explicit TextCells(int cols, int rows = 2);
    int Rows() const override { return static_cast<int>(cells_.size()); }
    void SetRows(int rows) override;
    QString TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, const QString& text) override;
private:
    int cols_;
    std::vector<std::vector<QString>> cells_;
};

class CalcFrame {
public:
    // source: named in the error box of a failed derivation (the window).
    CalcFrame(BoxTexts& boxes, QString source);

    double Num(const QString& box) const;
    QString Text(const QString& box) const { return boxes_.Text(box); }
    // box := FormatAmt(value).
    void Set(const QString& box, double value);
    void SetText(const QString& box, const QString& text) { boxes_.SetText(box, text); }
    // box := numerator / base; with a base of 0 the error box instead and
    // false (the box keeps its text).
    bool Derive(const QString& box, double numerator, double base);
    // The net in whole rupees, halves upward, and the signed round-off
    // (rounded - unrounded) beside it; reads the net's written figure.
    void RoundNet(const QString& net, const QString& roundOff);

private:
    BoxTexts& boxes_;
    QString source_;
};

} // namespace sales
