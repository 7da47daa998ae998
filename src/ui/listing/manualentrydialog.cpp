/*
 * Lets the user type or import product page addresses, one a line, and stores them through the
 * engine's product list. Import appends a list file's lines to the text. Export writes the current
 * lines and puts its overwrite questions through the prompter. Adding checks every line against
 * the site hosts in settings and names the first bad one. On success it stores the lines, emits
 * productsAdded with the returned ID and closes the dialog as accepted.
 */
#include "ui/listing/manualentrydialog.h"

#include "foundation/text/listtransfer.h"
#include "listing/addressclassifier.h"
#include "shell/engine.h"
#include "ui/main/windowprompter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

int firstBadProductLine(const QStringList &lines, const SiteHosts &hosts)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Lines reach the check untrimmed and blank lines are kept, so the empty line left by a
        // final newline is checked like any other.
        if (!IsProductAddress(lines.at(i), hosts))
            return static_cast<int>(i);
    }
    return -1;
}

ManualEntryDialog::ManualEntryDialog(Engine &engine, WindowPrompter &prompter, const QString &saveFile, QWidget *parent)
    : QDialog(parent), m_engine(engine), m_prompter(prompter), m_saveFile(saveFile), m_textEdit(new QPlainTextEdit)
{
    setWindowTitle(u"添加产品下载链接"_s);
    setObjectName(u"manualEntryDialog"_s);
    resize(640, 420);
    m_textEdit->setObjectName(u"addressPlainTextEdit"_s);
    m_textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *buttonLayout = new QHBoxLayout;
    // Generic lambda: the slot may be a member function pointer or a lambda, and connect takes
    // either with this dialog as context.
    const auto button = [this, buttonLayout](const QString &caption, const QString &name, auto slot) {
        auto *pushButton = new QPushButton(caption);
        pushButton->setObjectName(name);
        connect(pushButton, &QPushButton::clicked, this, slot);
        buttonLayout->addWidget(pushButton);
    };
    button(u"&I导  入"_s, u"importButton"_s, &ManualEntryDialog::importLines);
    button(u"&E导  出"_s, u"exportButton"_s, &ManualEntryDialog::exportLines);
    button(u"&C清  空"_s, u"clearButton"_s, [this] { m_textEdit->clear(); });
    buttonLayout->addStretch();
    button(u"&A添  加"_s, u"addButton"_s, &ManualEntryDialog::addProducts);
    // Quitting rejects the dialog, so productsAdded is not emitted.
    button(u"&T退  出"_s, u"quitButton"_s, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"请输入要下载的产品地址（一行一个产品地址）"_s));
    layout->addWidget(m_textEdit, 1);
    layout->addLayout(buttonLayout);
}

QStringList ManualEntryDialog::lines() const
{
    // Splits on '\n' only: "a\nb\n" gives three lines, the last one empty, and an empty text gives
    // one empty line.
    return m_textEdit->toPlainText().split(u'\n');
}

QString ManualEntryDialog::wrongAddressText() const
{
    // The example prefix is built from the configured detail host, read anew on each call.
    return u"请输入正确的产品地址，一行一个地址，注意前后不带空格，详细产品地址格式可参见使用说明，常见前缀格式为：\r\n"_s +
           u"http://"_s + m_engine.settings().values()->sites.aliDetailHost + u"/offer/"_s;
}

void ManualEntryDialog::importLines()
{
    // The open dialog starts at BabyList.txt in the engine's data folder.
    const QString fileName =
        m_prompter.openFileName(QDir(m_engine.dataDir()).filePath(u"BabyList.txt"_s), importListFilter());
    if (fileName.isEmpty())
        return;
    QStringList imported;
    const ListFileResult result = ImportList(fileName, imported);
    if (!result.ok) {
        m_prompter.information(result.message, result.caption);
        return;
    }
    // The lines are appended after any text already there, each as its own line.
    for (const QString &line : std::as_const(imported))
        m_textEdit->appendPlainText(line);
}

void ManualEntryDialog::exportLines()
{
    // The filter string holds ";;"-separated entries, and the prompter takes them as a list. Only
    // the chosen name is used.
    const QString fileName = m_prompter.saveFileName({}, exportListFilter().split(u";;"_s)).fileName;
    if (fileName.isEmpty())
        return;
    const ListFileResult result =
        ExportList(fileName, lines(), [this](const QString &caption, const QString &question) {
            return m_prompter.question(question, caption);
        });
    // Nothing is shown when the user cancelled at a question or ExportList returned no message.
    if (result.cancelled || result.message.isEmpty())
        return;
    if (result.ok)
        m_prompter.information(result.message, result.caption);
    else
        m_prompter.error(result.message);
}

void ManualEntryDialog::addProducts()
{
    // Checked before splitting, because an empty text would split into one empty line.
    if (m_textEdit->toPlainText().isEmpty()) {
        m_prompter.information(wrongAddressText());
        return;
    }
    const QStringList entered = lines();
    const int bad = firstBadProductLine(entered, m_engine.settings().values()->sites);
    if (bad >= 0) {
        // The reported line number is the zero-based index, so the first line shows as 0.
        m_prompter.information(wrongAddressText() + u"\r\n\r\n当前错误的行内容："_s + entered.at(bad) + u"\r\n"_s +
                               u"当前错误的行 号："_s + QString::number(bad));
        return;
    }
    // The returned ID is what productsAdded passes on as lastId.
    const Result<qint64> stored = m_engine.productList().addProducts(entered, m_saveFile);
    if (!stored) {
        m_prompter.error(stored.error() + u"\r\n"_s + u"请检查输入的产品地址是否正确，仍有问题请联系软件开发商！"_s);
        return;
    }
    Q_EMIT productsAdded(stored.value());
    m_prompter.information(u"添加成功！"_s);
    accept();
}

} // namespace rs
