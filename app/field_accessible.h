// One-line fields as screen readers see them: Qt 6.4 reports a line edit's text in runs that
// end one character early, and Orca then leaves out a field's last character («5 de 1» for
// «5 de 10», «mi-libr» for a typed «mi-libro»). Line edits, read-only or editable, in the
// window, the program's dialogs and the file dialog, are given an accessible whose text is
// one run; a read-only field reached with Tab selects nothing. Call once the application
// exists, before the fields are made; later calls do nothing. UI thread only.
#pragma once

void ExposeFieldsWhole();
