#pragma once
#include "shell/CompanyOpen.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Companies of a system database as a tree with their financial years.
class CompanyYearTree : public QWidget {
    Q_OBJECT
public:
    explicit CompanyYearTree(QWidget* parent = nullptr);
    // Builds the tree again (cleared first, so no key appears twice).
    void BuildTree();
    // The node of a key ("N" & company id, "O" & year id), or nullptr.
    QTreeWidgetItem* FindKey(const QString& key) const;
    static QString Key(const QTreeWidgetItem* node);

    QTreeWidget* TvwNewOld = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    virtual QString SystemDbPath() const = 0;
    // The companies and years the tree shows (those of SystemDbPath()).
    virtual QList<CompanyEntry> Companies() const { return ListCompaniesAndYears(SystemDbPath()); }
    virtual QString CompanyText(int newId, const QString& name) const = 0;
    virtual void Choose(int newId, int oldId, QTreeWidgetItem* companyNode) = 0;
    void cmdOk_Click();
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QString key_;
};

// The company and year choice.
class frmSelAccQel2 : public CompanyYearTree {
    Q_OBJECT
public:
    explicit frmSelAccQel2(QWidget* parent = nullptr);
protected:
    QString SystemDbPath() const override;
    QString CompanyText(int newId, const QString& name) const override;
    void Choose(int newId, int oldId, QTreeWidgetItem* companyNode) override;
};

// The choice of a merge source in another data folder.
class frmSelCompFur : public CompanyYearTree {
    Q_OBJECT
public:
    explicit frmSelCompFur(QWidget* parent = nullptr);
    QString strSelPath;
protected:
    QString SystemDbPath() const override;
    QString CompanyText(int newId, const QString& name) const override;
    void Choose(int newId, int oldId, QTreeWidgetItem* companyNode) override;
};
