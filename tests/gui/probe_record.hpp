#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ombrix::test {

// What tests/data/terminal-gui/probe.sh recorded: its argv, environment, directory and pid.
struct ProbeRecord {
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;
    std::string pwd;
    std::string pid;
};

inline ProbeRecord parse_record(const std::string& text) {
    ProbeRecord record;
    std::istringstream in(text);
    std::string line;
    enum { argv, env, pwd, pid } section = argv;
    while (std::getline(in, line)) {
        if (line == "--env--") {
            section = env;
        } else if (line == "--pwd--") {
            section = pwd;
        } else if (line == "--pid--") {
            section = pid;
        } else if (section == argv) {
            record.argv.push_back(line);
        } else if (section == env) {
            if (auto eq = line.find('='); eq != std::string::npos) {
                record.env[line.substr(0, eq)] = line.substr(eq + 1);
            }
        } else if (section == pwd) {
            record.pwd = line;
        } else {
            record.pid = line;
        }
    }
    return record;
}

} // namespace ombrix::test
