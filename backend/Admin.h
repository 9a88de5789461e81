#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quenvale::backend {

// `quenvale-server admin --db PATH COMMAND ...`: the operator's commands, on the same database while the
// server runs (the server picks the change up within a moment). Returns the process exit code; what went
// wrong goes to err.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quenvale::backend
