// The host program's command channel: one command per line in, one answer per line out, so that
// a client in another process (a test) can have the host connect clients and publish items
// through the shared block, as the host's automation server would on a client's behalf.
//
//   build                              -> ok <HN_BuildDiagList>
//   connect <version> <client> <conn>  -> ok <HN_Connect>
//   disconnect <client> <conn>         -> ok <HN_Disconnect>
//   publish diagram <d>                -> ok <HN_GetPropertySet> <block size>
//   publish entity <d> <e>             -> the same for an entity
//   publish attribute <d> <e> <a>      -> the same for an attribute fetched afresh
//   publish relation <d> <r>           -> the same for a relationship
//   quit                               -> bye
// A walk that fails answers "fail <code>"; an unknown command "error <command>".
#pragma once

#include <string>

namespace kadmo {

// Runs one command line; false once the line asked to quit.
bool RunCommand(const std::string& line, std::string* answer);

} // namespace kadmo
