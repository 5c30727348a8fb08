// proc2data: the process-to-data exchange library. The process modeller hands activities,
// arrows, entities, entity-attributes and the associations between them to the data modeller in
// a ".zlx" file; the data modeller reads it with read_zlx, walks and queries the model, records
// the ids it gave to new entities and attributes, writes the model back into the same file with
// write_zlx for the process modeller, and frees it with flush_zlx.
//
// Plain C functions; every one is also reachable by name through GetProcAddress. Results are
// status values, never exceptions. Only read_zlx, write_zlx and ReplaceTargetFile show
// messages (centred message boxes captioned "ZLtoKD.DLL"); the queries show none.
//
// State: the library keeps a current model (set by read_zlx and by the association-list calls)
// and the last pair each association walk delivered; calls come from one thread. Each walk keeps
// its cursor in the model: it runs from -1 to its end, and a walk stopped early goes on where it
// stopped at the next call. The two association walks share one cursor, so one must end before
// the other starts. Indexes that name no record are refused (a null name, -1, nothing done)
// rather than followed.
#pragma once

#include <stdint.h>

#include "platform/win/types.h"

#define PROC2DATA_API extern "C" SUITE_EXPORT

// A model read from a ".zlx" file; owned by the library until flush_zlx.
typedef struct zlx_model zlx_model;

// ---- File, messages ---------------------------------------------------------------------------

// Reads a ".zlx" file (the name must end in ".zlx" in any case) into a new model, builds its
// association list (sorted as by sort_ist(1)) and makes it the current model. Null after showing
// why: not a .ZLX name (10001), cannot open (10002), a newer or older format (10003, 10004), not
// written by the process modeller (10017), already processed (10019), or a short or corrupt file
// (10018, "File Read Error!"). Marks are cleared as the file is read.
PROC2DATA_API zlx_model* read_zlx(HWND owner, const char* path);
// Writes the model back to `path` ("KDtoZL", or "AOtoZL" for a model read from "ZLtoAO"): into
// the temporary file first (name.zlx gives name.Tlx), which then replaces the target. A path too
// short for that rule, or a temporary file that cannot be created, shows message 10015 and
// writes nothing; a failed write shows 10016 and keeps the partial temporary file; a failed
// replacement keeps the data in the temporary file and names it.
PROC2DATA_API void write_zlx(HWND owner, zlx_model* model, const char* path);
// Frees the model with everything it holds; null does nothing.
PROC2DATA_API void flush_zlx(zlx_model* model);
// Puts the temporary file in the place of the target: 0, or -1 after showing why not (the data
// then stays in the temporary file, named in the message).
PROC2DATA_API int ReplaceTargetFile(HWND owner, const char* temporary, const char* target);
// Text `id` of the library's string table in the ordered form: its first four characters are
// order digits, the k-th of which ("1" to "4") names the argument that fills the k-th "%s" (any
// other character names the k-th argument); the rest is the format. At most 2047 characters;
// the caller frees the result with free().
PROC2DATA_API char* FormatOrderedMessage(UINT id, const char* a1, const char* a2, const char* a3,
                                         const char* a4);
// Shows a message box with the mouse moved to the centre of the screen while it is up; the
// box's answer.
PROC2DATA_API int CentredMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// ---- Walks: 1 with the outputs filled, or 0 at the end (the cursor back at -1) ----------------

// The next present activity, arrow.
PROC2DATA_API short next_actid(zlx_model* model, short* index);
PROC2DATA_API short next_arrid(zlx_model* model, short* index);
// The next present entity the data modeller knows (id with neither bit 30, new, nor bit 31,
// excluded): its id and name.
PROC2DATA_API short verify_KDent(zlx_model* model, int32_t* id, const char** name);
// The next present entity-attribute the data modeller knows, whose owning entity it knows too:
// the owner's id, its id, its role and base names.
PROC2DATA_API short verify_KDea(zlx_model* model, int32_t* ownerId, int32_t* id,
                                const char** roleName, const char** baseName);
// The next present entity new to the data modeller (bit 30 set, bit 31 clear).
PROC2DATA_API short new_KDent(zlx_model* model, short* index, const char** name,
                              const char** secondText);
// The next present entity-attribute new to the data modeller whose owner is not excluded; the
// owner's id is its effective id (see get_ent_id).
PROC2DATA_API short new_KDea(zlx_model* model, short* index, int32_t* ownerId,
                             const char** roleName, const char** baseName, const char** thirdText);

// ---- What the data modeller assigned ------------------------------------------------------------

PROC2DATA_API void new_KDent_id(zlx_model* model, short index, int32_t altId, short value1,
                                short value2);
PROC2DATA_API void new_KDea_id(zlx_model* model, short index, int32_t value, int32_t altId,
                               short value16);

// ---- Look-ups
// ------------------------------------------------------------------------------------

PROC2DATA_API const char* get_actname(zlx_model* model, short index);
PROC2DATA_API const char* get_arrowname(zlx_model* model, short index);
PROC2DATA_API const char* get_entityname(zlx_model* model, short index);
// The first present record whose name equals `name` without regard to case, -1 when none.
PROC2DATA_API short get_actid(zlx_model* model, const char* name);
PROC2DATA_API short get_arrowid(zlx_model* model, const char* name);
// Effective ids: the alternative id of a record new to the data modeller (bit 30), else its id;
// -1 for an index that names no record.
PROC2DATA_API int32_t get_ent_id(zlx_model* model, short index);
PROC2DATA_API int32_t get_att_id(zlx_model* model, short index);
PROC2DATA_API int32_t get_EAent_id(zlx_model* model, short index);

// ---- Dialog controls (flag 0: a list box, else a combo box)
// --------------------------------------

// Empties the control and adds the name of every present activity (arrow) that has one, in
// record order, with the record index as item data; the number of names added.
PROC2DATA_API int fill_acts_lb(zlx_model* model, HWND dialog, int controlId, int flag);
PROC2DATA_API int fill_arrows_lb(zlx_model* model, HWND dialog, int controlId, int flag);
// The item data (low 16 bits) of the control's selection, -1 when nothing is selected.
PROC2DATA_API short get_sel_ID(HWND dialog, int controlId, int flag);

// ---- Marks ------------------------------------------------------------------------------------

PROC2DATA_API void clear_acts(zlx_model* model);
PROC2DATA_API void clear_arrows(zlx_model* model);
PROC2DATA_API void mark_arrow(zlx_model* model, short index);
// Marks the activity; with `recurse` nonzero also every present, unmarked activity below it.
PROC2DATA_API void mark_subtree(zlx_model* model, short index, short recurse);
// Does nothing.
PROC2DATA_API void clear_ists(zlx_model* model);

// ---- Association list ---------------------------------------------------------------------------

// Sorts the current model's association list: type 2 by arrow, entity and attribute names;
// type 3 by arrow name, ICOM role, activity, entity and attribute names; any other type by
// activity name, role, arrow, entity and attribute names.
PROC2DATA_API void sort_ist(short type);
// Names of an entry's entity, attribute role and base; null for -1, an entry out of range or
// an entry without one.
PROC2DATA_API const char* get_istidx_entname(zlx_model* model, int entry);
PROC2DATA_API const char* get_istidx_attrole(zlx_model* model, int entry);
PROC2DATA_API const char* get_istidx_attbase(zlx_model* model, int entry);
// The next (entity id, attribute id) pair carried by `arrow`, each pair once in a row: the
// attribute id is -1 for an entry without attribute; entries whose entity id is negative are
// passed over. `entry` is the list position.
PROC2DATA_API short next_arr_assoc(zlx_model* model, short arrow, int32_t* entityId,
                                   int32_t* attributeId, int* entry);
// The same walk over the entries of marked activities that come from the second and third
// association arrays, with their activity, arrow, usage codes and ICOM role letter. At its end
// it clears every activity's mark.
PROC2DATA_API short next_act_arr_assoc(zlx_model* model, short* activity, short* arrow,
                                       int32_t* entityId, int32_t* attributeId,
                                       unsigned char* entityUsage, unsigned char* attributeUsage,
                                       char* roleLetter, int* entry);
