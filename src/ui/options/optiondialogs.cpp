/*
 * Keeps one instance of each option dialog and opens it. dialog() looks up a QPointer slot and
 * creates the dialog on demand; a QPointer turns null when its dialog is destroyed, so a deleted
 * dialog is built afresh on the next request. create() maps each kind to its dialog class and
 * connects the signals by which a dialog asks for a further one back to this object; the further
 * dialogs come from dialog(Extra). present() sets the modality, reloads from the settings and
 * brings the window forward.
 */
#include "ui/options/optiondialogs.h"

#include "ui/options/customfieldsdialog.h"
#include "ui/options/descbatcheditdialog.h"
#include "ui/options/descotherdialog.h"
#include "ui/options/descpicturefaildialog.h"
#include "ui/options/descpicturenamingdialog.h"
#include "ui/options/descpictureotherdialog.h"
#include "ui/options/descpicturereplacedialog.h"
#include "ui/options/descpicturesavedialog.h"
#include "ui/options/imagerangedialog.h"
#include "ui/options/optiondialog.h"
#include "ui/options/picturedownloaddialog.h"
#include "ui/options/picturenamingdialog.h"
#include "ui/options/priceruledialog.h"
#include "ui/options/quantityruledialog.h"
#include "ui/options/saleoptionsdialog.h"
#include "ui/options/titlerenamedialog.h"

#include <QFileDialog>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace rs {

OptionDialogs::OptionDialogs(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : QObject(parent), m_settings(settings), m_prompter(prompter), m_parent(parent),
      m_folderChooser([](QWidget *owner, const QString &start) {
          // The default chooser is Qt's folder picker with this caption, starting at `start`;
          // setFolderChooser replaces it.
          return QFileDialog::getExistingDirectory(owner, u"选择保存文件夹"_s, start);
      })
{
}

OptionDialog *OptionDialogs::dialog(OptionDialogKind kind)
{
    // operator[] inserts an empty pointer for a kind not yet seen, so the reference can be filled
    // in place.
    QPointer<OptionDialog> &slot = m_dialogs[kind];
    if (!slot)
        slot = create(kind);
    // Null only when create has no case for the kind.
    return slot;
}

OptionDialog *OptionDialogs::create(OptionDialogKind kind)
{
    using K = OptionDialogKind;
    switch (kind) {
    case K::PriceRule:
        // One dialog class serves both the product and the sale-attribute targets; the target
        // tells the two apart.
        return new PriceRuleDialog(m_settings, m_prompter, RuleTarget::Product, m_parent);
    case K::SalePriceRule:
        return new PriceRuleDialog(m_settings, m_prompter, RuleTarget::SaleAttributes, m_parent);
    case K::QuantityRule:
        return new QuantityRuleDialog(m_settings, m_prompter, RuleTarget::Product, m_parent);
    case K::SaleQuantityRule:
        return new QuantityRuleDialog(m_settings, m_prompter, RuleTarget::SaleAttributes, m_parent);
    case K::CustomFields: {
        auto *dialog = new CustomFieldsDialog(m_settings, m_prompter, m_parent);
        connect(dialog, &CustomFieldsDialog::titleFilterRequested, this,
                [this] { showTitleRename(TitleRenameDialog::Mode::ProductTitle); });
        return dialog;
    }
    case K::SaleOptions: {
        auto *dialog = new SaleOptionsDialog(m_settings, m_prompter, m_parent);
        connect(dialog, &SaleOptionsDialog::pictureDownloadRequested, this,
                [this] { present(this->dialog(Extra::SalePictureDownload), true); });
        connect(dialog, &SaleOptionsDialog::pictureNamingRequested, this,
                [this] { present(this->dialog(Extra::SalePictureNaming), true); });
        return dialog;
    }
    case K::MainPictureDownload:
        return new PictureDownloadDialog(m_settings, m_prompter, PictureKind::Main, m_parent);
    case K::MainPictureNaming:
        return new PictureNamingDialog(m_settings, m_prompter, PictureKind::Main, m_parent);
    case K::DescPictureRange:
        return new ImageRangeDialog(m_settings, m_prompter, ImageRangeDialog::Purpose::Download, m_parent);
    case K::DescPictureSavePath: {
        auto *dialog = new DescPictureSaveDialog(
            m_settings, m_prompter,
            [this](QWidget *owner, const QString &start) { return m_folderChooser(owner, start); }, m_parent);
        connect(dialog, &DescPictureSaveDialog::titleRenameRequested, this,
                [this] { showTitleRename(TitleRenameDialog::Mode::FolderName); });
        return dialog;
    }
    case K::DescPictureNaming:
        return new DescPictureNamingDialog(m_settings, m_prompter, m_parent);
    case K::DescPictureOther:
        return new DescPictureOtherDialog(m_settings, m_prompter, m_parent);
    case K::DescPictureFail:
        return new DescPictureFailDialog(m_settings, m_prompter, m_parent);
    case K::DescPictureReplace:
        return new DescPictureReplaceDialog(m_settings, m_prompter, m_parent);
    case K::DescDeletePictures:
        return new ImageRangeDialog(m_settings, m_prompter, ImageRangeDialog::Purpose::Delete, m_parent);
    case K::DescBatchEdit:
        return new DescBatchEditDialog(m_settings, m_prompter, m_parent);
    case K::DescOther:
        return new DescOtherDialog(m_settings, m_prompter, m_parent);
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

OptionDialog *OptionDialogs::dialog(Extra extra)
{
    QPointer<OptionDialog> &slot = m_extras[extra];
    if (slot)
        return slot;
    switch (extra) {
    case Extra::SalePictureDownload:
        // The sale options dialog becomes the Qt parent, and is created first if needed;
        // destroying it destroys these two, whose slots then turn null.
        slot =
            new PictureDownloadDialog(m_settings, m_prompter, PictureKind::Sale, dialog(OptionDialogKind::SaleOptions));
        break;
    case Extra::SalePictureNaming:
        slot =
            new PictureNamingDialog(m_settings, m_prompter, PictureKind::Sale, dialog(OptionDialogKind::SaleOptions));
        break;
    case Extra::TitleRename:
        // The title replacement window hangs from the page's parent, not from either dialog that
        // opens it, so it outlives both.
        slot = new TitleRenameDialog(m_settings, m_prompter, m_parent);
        break;
    }
    return slot;
}

TitleRenameDialog *OptionDialogs::showTitleRename(TitleRenameDialog::Mode mode)
{
    // The TitleRename slot is filled only with a TitleRenameDialog, so the cast holds.
    auto *dialog = static_cast<TitleRenameDialog *>(this->dialog(Extra::TitleRename));
    // One window serves both modes: open in the other mode, it is closed and comes back in the new one.
    if (dialog->isVisible() && dialog->mode() != mode)
        dialog->reject();
    // The mode is set before present, whose load reads the settings again.
    dialog->setMode(mode);
    present(dialog, true);
    return dialog;
}

OptionDialog *OptionDialogs::show(OptionDialogKind kind)
{
    OptionDialog *shown = dialog(kind);
    // Only the custom-fields window opens non-modal.
    if (shown)
        present(shown, kind != OptionDialogKind::CustomFields);
    return shown;
}

void OptionDialogs::present(OptionDialog *dialog, bool modal)
{
    // Qt applies a modality change to a visible window only after it is hidden and shown again, so
    // an open dialog keeps its modality here.
    dialog->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    // A dialog that is already open is read again, as on every showing.
    dialog->load();
    dialog->show();
    // raise and activateWindow bring an already open dialog to the front and give it focus.
    dialog->raise();
    dialog->activateWindow();
}

void showOptionDialog(OptionDialogKind kind, SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
{
    // Only a direct child counts, so each parent keeps its own instance; the new one takes
    // `parent` as its QObject parent and is found by the next call.
    auto *dialogs = parent->findChild<OptionDialogs *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialogs)
        dialogs = new OptionDialogs(settings, prompter, parent);
    dialogs->show(kind);
}

} // namespace rs
