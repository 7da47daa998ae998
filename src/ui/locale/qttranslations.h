#pragma once

class QCoreApplication;
class QTranslator;

namespace rs {

// Installs Qt's own Chinese translations (qtbase_zh_CN of the distribution's Qt translations) so that the standard
// dialogs and buttons that Qt draws (file dialogs, standard buttons, the edit boxes' menus) speak Chinese like the
// rest of the window, whatever the desktop's language; with the names of the kinds of entry in the file dialogs,
// which that catalogue lacks. The translator belongs to the application (deleting it removes both); null when the
// translations are not installed (those texts then stay in English).
QTranslator *installQtChineseTranslations(QCoreApplication &app);

} // namespace rs
