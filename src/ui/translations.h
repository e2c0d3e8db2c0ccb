#pragma once
// Qt's own texts (the buttons of message boxes, the file dialogs, the context
// menus of edits) in Chinese, as the windows are: both programs load Qt's
// Chinese translations at start (Debian qt6-translations-l10n, in Qt's
// translations folder), whatever the desktop's language.
class QObject;

// Installs the translations into the application; the translator belongs to
// `owner` and is removed with it. False when the catalogue is not installed
// (Qt's texts then stay English).
bool InstallQtChineseTranslations(QObject* owner);
