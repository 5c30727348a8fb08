// A secret handed over in an environment variable (qvseed's password): read where it lies and,
// once used, wiped there and unset, so that neither the environment the process shows
// (/proc/<pid>/environ reads the block the process started with) nor its memory keeps it.
// Get before Wipe; Wipe is idempotent and runs at destruction at the latest.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <string>

class EnvironmentSecret {
  public:
    explicit EnvironmentSecret(std::string variable)
        : m_variable(std::move(variable)), m_value(getenv(m_variable.c_str())) {}
    ~EnvironmentSecret() { Wipe(); }
    EnvironmentSecret(const EnvironmentSecret&) = delete;
    EnvironmentSecret& operator=(const EnvironmentSecret&) = delete;

    // The secret, or nullptr when the variable is not set or was wiped.
    const char* Get() const { return m_value; }

    // Overwrites the secret in place and removes the variable.
    void Wipe() {
        if (!m_value) return;
        explicit_bzero(m_value, strlen(m_value));
        unsetenv(m_variable.c_str());
        m_value = nullptr;
    }

  private:
    std::string m_variable;
    char* m_value;
};
