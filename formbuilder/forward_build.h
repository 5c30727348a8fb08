// Forward engineering after the form has its name (internal to the library): the module-level
// declarations and Load code every generated form carries, the model read from the form wizard's
// result, the timer, the valid-value lists, the entities and their cross-entity code, the layout
// placed on the form, the Close button, the size against the screen and the form's properties.
// The form is then ready to be written (CFormDesc::GenerateForm).
#pragma once

class CFormDesc;

namespace formbuilder {

// Runs the steps above on a form that has its client, name, caption, strings and file. The form
// wizard's run is ended (FW_Done) exactly once in here: once the model is read, or at a failure
// before. 0; 1 out of memory or code that cannot be added; 3 no Load event or no timer; the
// status of the failing step (the model readers, the timer's layout, the valid-value lists, the
// entities, the cross-entity code, the Close button).
int BuildForwardForm(CFormDesc* form);

// Writes the built form: inside the client when the client builds forms itself, else as form
// text to its file. 0; otherwise the writer's status, after the user has been told that the form
// could not be written.
int WriteForwardForm(CFormDesc* form);

// The screen's full client area in twips, from the active window's pixels per inch.
void ScreenSizeInTwips(float* width, float* height);

} // namespace formbuilder
