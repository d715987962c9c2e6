#pragma once
// Qt's own texts (file and colour dialogs, standard buttons, edit menus) in
// Russian, like the rest of the program, whatever the machine's language.

class QCoreApplication;
class QTranslator;

// Loads Qt's Russian catalogue from Qt's translations folder and installs
// it on `app`, which owns it. Returns the translator, or nullptr when the
// catalogue is missing (Qt's texts then stay English).
QTranslator* InstallQtTranslations(QCoreApplication& app);
