// Qt's own texts (the file dialog, standard buttons, context menus) in Spanish, as the
// rest of the program speaks. UI thread only.
#pragma once

#include <memory>

class QTranslator;

// Loads Qt's Spanish translation from Qt's translations folder and installs it in the
// application; none when it is not installed (Qt's texts then stay English). The
// translation is removed again when the translator is destroyed.
std::unique_ptr<QTranslator> InstallQtTranslation();
