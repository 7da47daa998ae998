/*
 * Builds the download-options dialog for either the main or the sale pictures: one row per shown
 * size with a check box and a retry count, plus the choice of what happens when every checked size
 * fails. The kind picks the settings group, caption, object names and which ImageFail record is
 * loaded and stored. Checking a size enables its retry field; unchecking the last checked size is
 * undone with a message, except while loadControls fills the boxes, which m_loading marks.
 */
#include "ui/options/picturedownloaddialog.h"

#include "foundation/settings/settingsstore.h"
#include "ui/main/windowprompter.h"
#include "ui/options/numberlineedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Upper bound of every retry field, whose lower bound is 1.
constexpr int MaxRetries = 10000;

// Picks the record the same way loadControls does on its const values, so loading and storing
// touch the same ImageFail.
ImageFail &imageFail(SettingsValues &values, PictureKind kind)
{
    return kind == PictureKind::Main ? values.logoImageFail : values.saleImageFail;
}

} // namespace

PictureDownloadDialog::PictureDownloadDialog(SettingsStore &settings, WindowPrompter &prompter, PictureKind kind,
                                             QWidget *parent)
    : OptionDialog(settings, prompter,
                   kind == PictureKind::Main ? SettingsGroup::LogoImageFail : SettingsGroup::SaleImageFail,
                   kind == PictureKind::Main ? u"产品标题图片 下载选项"_s : u"销售属性图片 下载选项"_s,
                   u"help/DownImage.asp#DownloadOptions"_s, parent),
      m_kind(kind), m_giveUpRadioButton(new QRadioButton(u"跳出下载当前产品并继续下一个"_s)),
      m_skipRadioButton(new QRadioButton(u"跳过该图片并继续下载当前产品"_s))
{
    setObjectName(kind == PictureKind::Main ? u"mainPictureDownloadDialog"_s : u"salePictureDownloadDialog"_s);
    m_giveUpRadioButton->setObjectName(u"giveUpRadioButton"_s);
    m_skipRadioButton->setObjectName(u"skipRadioButton"_s);

    contentLayout()->addWidget(wrappedNoteLabel(
        u"勾选的尺寸按从上到下的顺序下载（先下载大图），某一尺寸下载成功后该图片即下载完成，不再下载其它尺寸；"
        u"某一尺寸下载失败时，按设定的次数重试，仍然失败再下载下一个勾选的尺寸。"_s));

    // Row i edits index i of sel and retries, so only the first VisibleSizes entries of the record
    // are touched and the rest keep their stored values.
    const QString captions[VisibleSizes] = {u"下载原始图片"_s, u"下载310x310图片"_s, u"下载100x100图片"_s};
    auto *sizeBox = new QGroupBox(u"下载尺寸"_s);
    auto *grid = new QGridLayout(sizeBox);
    for (int i = 0; i < VisibleSizes; ++i) {
        m_sizeCheckBoxes[i] = namedCheckBox(u"size%1CheckBox"_s.arg(i + 1), captions[i]);
        m_retryLineEdits[i] = new NumberLineEdit(1, MaxRetries);
        m_retryLineEdits[i]->setObjectName(u"retry%1LineEdit"_s.arg(i + 1));
        grid->addWidget(m_sizeCheckBoxes[i], i, 0);
        grid->addWidget(new QLabel(u"失败重试次数："_s), i, 1);
        grid->addWidget(m_retryLineEdits[i], i, 2);
        // The index is captured by value so each box reports its own row.
        connect(m_sizeCheckBoxes[i], &QCheckBox::toggled, this, [this, i](bool checked) { sizeToggled(i, checked); });
    }
    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(sizeBox);

    auto *failBox = new QGroupBox(u"所有勾选的尺寸都下载失败时："_s);
    auto *failLayout = new QVBoxLayout(failBox);
    auto *failGroup = new QButtonGroup(this);
    failGroup->addButton(m_giveUpRadioButton, 0);
    failGroup->addButton(m_skipRadioButton, 1);
    failLayout->addWidget(m_giveUpRadioButton);
    failLayout->addWidget(m_skipRadioButton);
    contentLayout()->addWidget(failBox);
    contentLayout()->addStretch();

    // Defaults shown before any loadControls call: the first size checked and skip chosen;
    // updateEnabled then disables the retry fields of the unchecked rows.
    m_sizeCheckBoxes[0]->setChecked(true);
    m_skipRadioButton->setChecked(true);
    updateEnabled();
}

void PictureDownloadDialog::sizeToggled(int index, bool checked)
{
    // toggled fires after the box has changed, so if it was the last checked box none remains;
    // checking it again re-enters this slot with checked true, which only refreshes the enabled
    // state. While loading the test is skipped so a stored all-off selection stays.
    if (!checked && !m_loading && std::none_of(m_sizeCheckBoxes.begin(), m_sizeCheckBoxes.end(), [](QCheckBox *box) {
            return box->isChecked();
        })) {
        m_sizeCheckBoxes[index]->setChecked(true);
        prompter().information(u"请至少选择下载一种尺寸的图片，否则图片将不会下载！"_s);
    }
    updateEnabled();
}

void PictureDownloadDialog::updateEnabled()
{
    for (int i = 0; i < VisibleSizes; ++i)
        m_retryLineEdits[i]->setEnabled(m_sizeCheckBoxes[i]->isChecked());
}

void PictureDownloadDialog::loadControls(const SettingsValues &values)
{
    const ImageFail &fail = m_kind == PictureKind::Main ? values.logoImageFail : values.saleImageFail;
    // A file may switch every shown size off; the dialog shows that as it is until the user changes it.
    m_loading = true;
    for (int i = 0; i < VisibleSizes; ++i) {
        m_sizeCheckBoxes[i]->setChecked(fail.sel[i]);
        m_retryLineEdits[i]->setValue(fail.retries[i]);
    }
    m_loading = false;
    (fail.failSel == 0 ? m_giveUpRadioButton : m_skipRadioButton)->setChecked(true);
    updateEnabled();
}

QWidget *PictureDownloadDialog::storeControls(SettingsValues &values) const
{
    ImageFail &fail = imageFail(values, m_kind);
    for (int i = 0; i < VisibleSizes; ++i) {
        fail.sel[i] = m_sizeCheckBoxes[i]->isChecked();
        fail.retries[i] = m_retryLineEdits[i]->value();
    }
    fail.failSel = m_giveUpRadioButton->isChecked() ? 0 : 1;
    return nullptr;
}

} // namespace rs
