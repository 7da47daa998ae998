/*
 * Provides a reusable list editor: a non-wrapping plain text box holds one entry per line, with
 * buttons to import, export and clear. lines and setLines convert between the box text and a
 * QStringList. importList and exportList ask the WindowPrompter for a file name, hand the list to
 * ImportList or ExportList, and show the outcome through report. Callers read and write the lines;
 * this code touches no settings.
 */
#include "ui/options/filterframe.h"

#include "foundation/text/listtransfer.h"
#include "ui/main/windowprompter.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

void report(WindowPrompter &prompter, const ListFileResult &result)
{
    // Nothing is shown for a cancelled operation or an empty message. Success uses an information
    // box with the result's caption; failure uses an error box.
    if (result.cancelled || result.message.isEmpty())
        return;
    if (result.ok)
        prompter.information(result.message, result.caption);
    else
        prompter.error(result.message);
}

} // namespace

FilterFrame::FilterFrame(WindowPrompter &prompter, QWidget *parent)
    : QWidget(parent), m_prompter(prompter), m_textEdit(new QPlainTextEdit),
      m_importButton(new QPushButton(u"&I导  入"_s)), m_exportButton(new QPushButton(u"&E导  出"_s)),
      m_clearButton(new QPushButton(u"&C清  空"_s))
{
    m_textEdit->setObjectName(u"listPlainTextEdit"_s);
    m_importButton->setObjectName(u"importButton"_s);
    m_exportButton->setObjectName(u"exportButton"_s);
    m_clearButton->setObjectName(u"clearButton"_s);
    // Without wrapping, each visible line is exactly one entry.
    m_textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->addWidget(m_importButton);
    buttonLayout->addWidget(m_exportButton);
    buttonLayout->addWidget(m_clearButton);
    buttonLayout->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textEdit, 1);
    layout->addLayout(buttonLayout);

    connect(m_importButton, &QPushButton::clicked, this, &FilterFrame::importList);
    connect(m_exportButton, &QPushButton::clicked, this, &FilterFrame::exportList);
    connect(m_clearButton, &QPushButton::clicked, m_textEdit, &QPlainTextEdit::clear);
}

QStringList FilterFrame::lines() const
{
    const QString text = m_textEdit->toPlainText();
    // Splitting an empty text would give one empty entry, so empty text returns an empty list
    // instead. Example: "a\nb\n" gives ["a", "b", ""], keeping the trailing empty entry.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void FilterFrame::setLines(const QStringList &lines)
{
    m_textEdit->setPlainText(lines.join(u'\n'));
}

void FilterFrame::importList()
{
    const QString fileName = m_prompter.openFileName({}, importListFilter());
    if (fileName.isEmpty())
        return;
    // The list is handed over by reference, and the box is rewritten only when the import
    // succeeds, so a failed import leaves the text unchanged.
    QStringList current = lines();
    const ListFileResult result = ImportList(fileName, current);
    if (result.ok)
        setLines(current);
    report(m_prompter, result);
}

void FilterFrame::exportList()
{
    // saveFileName takes the filters as a list, so the ";;"-joined filter string is split first.
    const QString fileName = m_prompter.saveFileName({}, exportListFilter().split(u";;"_s)).fileName;
    if (fileName.isEmpty())
        return;
    // The callback receives (caption, question) but prompter.question takes (question, caption),
    // so the lambda swaps the order.
    report(m_prompter, ExportList(fileName, lines(), [this](const QString &caption, const QString &question) {
               return m_prompter.question(question, caption);
           }));
}

} // namespace rs
