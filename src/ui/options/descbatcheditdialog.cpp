/*
 * Builds the description batch-edit window: a mode combo box plus one tab page per mode, each page
 * holding plain-text editors bound to settings list files and rows of keyword option boxes. The
 * combo box and the tab widget follow each other, so picking either selects the same mode. Editors
 * are recorded in m_editors with their page number, which resetPage and insertPlaceholder search.
 * Option boxes are recorded per named set in m_optionSets, and loadControls and storeControls copy
 * their flags to and from the matching KeywordOptions member of DescEdit. The sets must exist
 * before optionRow fills them.
 */
#include "ui/options/descbatcheditdialog.h"

#include "foundation/settings/settingsstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QStringList &modeNames()
{
    // Index i is both combo entry i and tab i, because the constructor connects the two index for
    // index.
    static const QStringList names{u"不执行编辑"_s,   u"普通替换"_s,   u"特征替换"_s, u"首尾去除内容"_s,
                                   u"首尾添加内容"_s, u"使用新内容"_s, u"正则替换"_s};
    return names;
}

// These two arrays and optionFlags share one order, so index i names the key, the caption and the
// KeywordOptions flag of the same option. Index 0, YM, is the keep-source option that optionRow
// can leave out.
const QString OptionKeys[5] = {u"YM"_s, u"DXX"_s, u"QBJ"_s, u"KG"_s, u"HH"_s};
const QString OptionTexts[5] = {u"保留输入源码"_s, u"忽略大小写"_s, u"忽略全半角"_s, u"忽略空格符"_s, u"忽略换行符"_s};

std::array<bool *, 5> optionFlags(KeywordOptions &options)
{
    return {&options.ym, &options.dxx, &options.qbj, &options.kg, &options.hh};
}

} // namespace

DescBatchEditDialog::DescBatchEditDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::DescEdit, u"产品描述批量编辑"_s, u"help/EditDesc.asp#BatchEdit"_s,
                   parent),
      m_modeComboBox(choiceComboBox(u"modeComboBox"_s, modeNames())), m_pageTabWidget(new QTabWidget),
      m_resetButton(new QPushButton(u"&R重  来"_s))
{
    setObjectName(u"descBatchEditDialog"_s);
    m_pageTabWidget->setObjectName(u"pageTabWidget"_s);
    m_resetButton->setObjectName(u"resetButton"_s);
    m_resetButton->setAutoDefault(false);
    // The sets are filled before the optionRow calls below, which find their set here by name; a
    // name missing from this list gets a row with no boxes.
    m_optionSets = {{u"PT"_s, &DescEdit::pt},
                    {u"QSTZ"_s, &DescEdit::qstz},
                    {u"JSTZ"_s, &DescEdit::jstz},
                    {u"Del1"_s, &DescEdit::del1},
                    {u"Del2"_s, &DescEdit::del2}};

    using L = SettingsList;
    // Pages are indexed by mode. Pages 1 to 6 get their layout from addBlocks, and page 0 gets
    // only a note.
    std::vector<QWidget *> pages(ModeCount);
    for (QWidget *&page : pages)
        page = new QWidget;
    new QVBoxLayout(pages[0]);
    static_cast<QVBoxLayout *>(pages[0]->layout())
        ->addWidget(wrappedNoteLabel(u"不对产品描述做任何编辑。请选择其它页面设置需要执行的编辑。"_s));
    static_cast<QVBoxLayout *>(pages[0]->layout())->addStretch();

    const auto addBlocks = [&](int page, std::initializer_list<QWidget *> widgets) {
        auto *layout = new QVBoxLayout(pages[page]);
        for (QWidget *widget : widgets)
            layout->addWidget(widget, widget->inherits("QLabel") ? 0 : 1);
    };
    // The page number passed to each editorBlock equals the addBlocks page, so resetPage and
    // insertPlaceholder can find editors by the current tab index.
    addBlocks(1, {editorBlock(L::PT1ReplaceList, 1, u"查找HTML源码："_s), optionRow(u"PT"_s, false),
                  editorBlock(L::PT2ReplaceList, 1, u"替换为HTML源码："_s)});
    addBlocks(2, {editorBlock(L::TZ1ReplaceList, 2, u"起始特征HTML源码："_s), optionRow(u"QSTZ"_s, true),
                  editorBlock(L::TZ2ReplaceList, 2, u"结束特征HTML源码："_s), optionRow(u"JSTZ"_s, true),
                  editorBlock(L::TZ3ReplaceList, 2, u"替换为HTML源码："_s)});
    addBlocks(3, {editorBlock(L::DelContent1List, 3, u"删除首部，去除所输入的源码以上的所有源码："_s),
                  optionRow(u"Del1"_s, true),
                  editorBlock(L::DelContent2List, 3, u"删除尾部，去除所输入的源码以下的所有源码："_s),
                  optionRow(u"Del2"_s, true)});
    addBlocks(4, {editorBlock(L::AddContent1List, 4, u"首部添加，将所输入的源码添加到源数据最上方"_s),
                  editorBlock(L::AddContent2List, 4, u"尾部添加，将所输入的源码添加到源数据最下方"_s)});
    addBlocks(5, {editorBlock(L::NewContentList, 5, u"请输入新内容："_s)});
    addBlocks(6, {editorBlock(L::ZZ1ReplaceList, 6, u"请输入查找正则表达式："_s),
                  editorBlock(L::ZZ2ReplaceList, 6, u"替换为HTML代码："_s)});
    for (int i = 0; i < ModeCount; ++i)
        m_pageTabWidget->addTab(pages[i], modeNames().at(i));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"编辑方式："_s));
    top->addWidget(m_modeComboBox);
    top->addStretch();
    top->addWidget(new QLabel(u"点击插入："_s));
    for (const QString &placeholder : {u"【产品标题】"_s, u"【产品链接】"_s, u"【产品编号】"_s, u"【掌柜名称】"_s}) {
        auto *label = new QLabel(u"<a href=\"#\">%1</a>"_s.arg(placeholder));
        label->setObjectName(u"placeholderLabel"_s);
        connect(label, &QLabel::linkActivated, this, [this, placeholder] { insertPlaceholder(placeholder); });
        top->addWidget(label);
    }
    top->addWidget(m_resetButton);
    contentLayout()->addLayout(top);
    contentLayout()->addWidget(m_pageTabWidget, 1);
    resize(720, 560);

    // A negative index, meaning no selection, is ignored so the tab stays where it is.
    connect(m_modeComboBox, &QComboBox::currentIndexChanged, this, [this](int mode) {
        if (mode >= 0)
            m_pageTabWidget->setCurrentIndex(mode);
    });
    // The two connections feed each other, but setCurrentIndex on an index that is already current
    // emits no change, so the exchange stops after one round.
    connect(m_pageTabWidget, &QTabWidget::currentChanged, m_modeComboBox, &QComboBox::setCurrentIndex);
    connect(m_resetButton, &QPushButton::clicked, this, &DescBatchEditDialog::resetPage);
    // The labels take no focus, so the editor that had it last is the one the user means.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus moving to anything that is not an editor leaves m_lastEditor unchanged; QPointer
        // clears it if that editor is deleted.
        for (const Editor &editor : m_editors) {
            if (editor.edit == now)
                m_lastEditor = editor.edit;
        }
    });
}

QWidget *DescBatchEditDialog::editorBlock(SettingsList list, int page, const QString &label)
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(listFileName(list));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(new QLabel(label));
    layout->addWidget(edit, 1);
    m_editors.push_back({list, page, edit});
    // bindTextList receives three callbacks: one giving the list, one reading the editor's text
    // and one replacing it.
    bindTextList([list] { return list; }, [edit] { return edit->toPlainText(); },
                 [edit](const QString &text) { edit->setPlainText(text); });
    return block;
}

QWidget *DescBatchEditDialog::optionRow(const QString &set, bool withKeep)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (OptionSet &options : m_optionSets) {
        if (options.name != set)
            continue;
        // Without withKeep the loop starts at 1, so boxes[0] (YM) stays nullptr, and loadControls
        // and storeControls skip it; only the PT set is built this way.
        for (int i = withKeep ? 0 : 1; i < 5; ++i) {
            options.boxes[i] = namedCheckBox(set + OptionKeys[i] + u"CheckBox"_s, OptionTexts[i]);
            layout->addWidget(options.boxes[i]);
        }
    }
    layout->addStretch();
    return row;
}

QPlainTextEdit *DescBatchEditDialog::editor(SettingsList list) const
{
    for (const Editor &editor : m_editors) {
        if (editor.list == list)
            return editor.edit;
    }
    return nullptr;
}

QCheckBox *DescBatchEditDialog::optionCheckBox(const QString &set, const QString &option) const
{
    for (const OptionSet &options : m_optionSets) {
        for (int i = 0; i < 5; ++i) {
            // This returns nullptr for an unknown set or option, and also for YM in the PT set,
            // whose box is never created.
            if (options.name == set && OptionKeys[i] == option)
                return options.boxes[i];
        }
    }
    return nullptr;
}

void DescBatchEditDialog::resetPage()
{
    for (const Editor &editor : m_editors) {
        // Pages are matched by the number stored in editorBlock, so only the editors of the
        // visible tab are cleared.
        if (editor.page == m_pageTabWidget->currentIndex())
            editor.edit->clear();
    }
}

void DescBatchEditDialog::insertPlaceholder(const QString &placeholder)
{
    QPlainTextEdit *target = nullptr;
    for (const Editor &editor : m_editors) {
        if (editor.page != m_pageTabWidget->currentIndex())
            continue;
        // The first editor of the page is taken, unless the last focused editor is on this page,
        // in which case that one is used.
        if (editor.edit == m_lastEditor || !target)
            target = editor.edit;
    }
    // Page 0 has no editors, so nothing is inserted there.
    if (!target)
        return;
    target->insertPlainText(placeholder);
    // Returning focus to the editor also keeps it as m_lastEditor through the focusChanged
    // handler.
    target->setFocus();
}

void DescBatchEditDialog::loadControls(const SettingsValues &values)
{
    setComboValue(m_modeComboBox, values.descEdit.descEditMode);
    // This is a copy because optionFlags needs a non-const DescEdit to hand out flag pointers; the
    // pointers are only read from here.
    DescEdit edit = values.descEdit;
    for (const OptionSet &options : m_optionSets) {
        const auto flags = optionFlags(edit.*options.member);
        for (int i = 0; i < 5; ++i) {
            if (options.boxes[i])
                options.boxes[i]->setChecked(*flags[i]);
        }
    }
}

QWidget *DescBatchEditDialog::storeControls(SettingsValues &values) const
{
    values.descEdit.descEditMode = comboValue(m_modeComboBox, values.descEdit.descEditMode);
    for (const OptionSet &options : m_optionSets) {
        // The flags are written straight into values; an option with no box keeps its stored
        // value.
        const auto flags = optionFlags(values.descEdit.*options.member);
        for (int i = 0; i < 5; ++i) {
            if (options.boxes[i])
                *flags[i] = options.boxes[i]->isChecked();
        }
    }
    return nullptr;
}

} // namespace rs
