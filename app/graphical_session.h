// The application object, on a graphical session. Without one Qt ends the program with an
// English abort that says nothing to a listener; here the program says in Spanish, on
// stderr, what is missing and how to give it, and ends with status 1.
#pragma once

#include <memory>

class QApplication;

// None, after saying so, when the environment names neither an X display nor a Wayland
// one nor a Qt platform of its own. A display named but not reachable (Qt's platform
// failing to start) is said the same way and ends the program with status 1 at once.
std::unique_ptr<QApplication> StartGraphicalApplication(int& argc, char** argv);
