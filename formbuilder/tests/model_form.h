// A form descriptor laid out from the model read out of a form wizard result, for the tests of
// the form text: per entity a data control over its select text and, per chosen attribute, a
// prompt label and a text box sized from the attribute's display properties and bound to the
// data control. The labels sit in column 0 and the text boxes in column 1 of a layout group per
// attribute; the entities follow each other down the form, each with its data control below its
// attributes. The form's Load event connects the data controls.
#pragma once

#include <memory>
#include <vector>

#include "formbuilder/form_desc.h"
#include "formbuilder/visualizer.h"

class RecordingClient;

namespace formbuilder_test {

class ModelForm : public CFormDesc {
  public:
    // The model's entities take attribute descriptors, which read the wizard's form properties.
    CEntity* AllocateEntity() override;

    // Reads the relations, entities and links of the wizard result (0, else the failing status)
    // and lays them out as above.
    unsigned Build(RecordingClient* client, const char* name, const char* caption);

  private:
    int LayOut();
    std::vector<std::unique_ptr<CVisualizer>> m_visualizers;
};

} // namespace formbuilder_test
