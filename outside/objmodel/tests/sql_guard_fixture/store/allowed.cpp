// The store may hold statement texts: the guard leaves this folder alone.
const char* const kAllowed = "DELETE FROM qv_object WHERE id = ?";
