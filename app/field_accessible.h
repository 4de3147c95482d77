// Read-only one-line fields as screen readers see them: Qt 6.4 reports their text in runs
// that end one character early, and Orca then leaves out a field's last character («5 de 1»
// for «5 de 10»). Read-only line edits created after this call are given an accessible
// whose text is one run. Call once, before the fields are made.
#pragma once

void ExposeReadOnlyFieldsWhole();
