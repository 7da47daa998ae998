#pragma once

#include "mapping/categoryconversion.h"
#include "mapping/categoryquestion.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace rs {

class AttributeMappingPage;
class CategoryTreeView;
class DataModule;
class MappingPairs;
class MappingWindows;
class SaleAliasPage;
class WindowPrompter;
struct CategoryNode;

// "商品类目属性转换": a product worker waits here for the Taobao category of an Alibaba category that has no pair.
// Page one chooses the Taobao leaf (first guess, search, refill), page two edits the attribute and value pairs of
// the stored pair, page three shows its sale aliases. Closing the window hands the choice to the worker.
class ConversionWindow final : public QDialog
{
    Q_OBJECT

public:
    ConversionWindow(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter, MappingWindows &windows,
                     QWidget *parent = nullptr);

    // The question of a window product run: opens this window on the GUI thread and waits until it closes.
    CategoryQuestion &question() { return m_question; }
    ConversionExchange &exchange() { return m_exchange; }

    // Shows the window for the question the exchange holds.
    void ask();
    // The run has ended while the window was open: it closes; the worker was released without a choice.
    void abandon();
    // "&N继续下载商品": true when the window closed.
    bool continueDownload();
    // Hands the selected category over and stores the pair; false when attributes are missing (their downloads
    // were started and the window stays).
    bool save();
    // Attributes have arrived: the automatic pairing runs again.
    void onAttributesArrived();

    CategoryTreeView *treeView() const { return m_treeView; }
    QTabWidget *pages() const { return m_pages; }
    bool tipShown() const;
    QString chosenTbCid() const { return m_chosenTbCid; }

    void done(int result) override;

private:
    void showPair();
    void onNodeSelected(const CategoryNode *node);
    void onPageChanged(int index);
    bool canLeavePageOne();
    void setPairPagesVisible(bool visible);

    DataModule &m_data;
    WindowPrompter &m_prompter;
    MappingWindows &m_windows;
    ConversionExchange m_exchange;
    WindowCategoryQuestion m_question;
    CategoryConversion m_conversion;
    QString m_askedAliCid;
    QString m_chosenTbCid;
    QString m_chosenTbCatId;
    int m_page = 0;

    QTabWidget *m_pages;
    QLineEdit *m_productLineEdit;
    QLineEdit *m_aliPathLineEdit;
    QLineEdit *m_tbPathLineEdit;
    QLabel *m_tipLabel;
    CategoryTreeView *m_treeView;
    AttributeMappingPage *m_attributePage;
    SaleAliasPage *m_aliasPage;
    QPushButton *m_continueButton;
};

} // namespace rs
