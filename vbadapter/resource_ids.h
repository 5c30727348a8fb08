// The ids of the add-in library's texts.
#pragma once

// The automation helpers.
#define IDS_HRESULT_OTHER 38001    // name of an HRESULT without a name of its own
#define IDS_INVOKE_ERROR_BOX 38002 // caption of a failed Invoke
#define IDS_DEBUG_OUTPUT_BOX 38003 // caption of the helpers' other messages
#define IDS_UNKNOWN_VARIANT 38004  // a VARIANT type without a name or display text
#define IDS_NO_DISPATCH_ID 38005   // %1: method name
#define IDS_INVOKE_STATUS 38006    // %1: name of the HRESULT
#define IDS_METHOD_FAILED 38007    // %1: method name
#define IDS_AUTOMATION_ERROR 38008 // caption of the thread's error description

// The menu of the connection.
#define IDS_FORM_WIZARD_LINE 38009     // caption of the menu line
#define IDS_CONNECT_EVENT_FAILED 38010 // %1: line caption
#define IDS_ADD_LINE_STATUS 38011      // caption
#define IDS_REMOVE_LINE_FAILED 38012   // %1: line caption
#define IDS_REMOVE_MENU_FAILED 38013   // %1: menu caption
#define IDS_CLICK_SINK_FAILED 38014    // %1: line caption
#define IDS_CONNECT_STATUS 38015       // caption
#define IDS_CLICK_FACTORY_FAILED 38016 // %1: line caption
