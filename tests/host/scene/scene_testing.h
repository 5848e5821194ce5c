// Helpers shared by the scene tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/mesh/mnmesh.h"
#include "host/undo/hold.h"
#include "mesh/difference.h"

// A record that logs what the hold does with it into a shared log ("<name> restore 1",
// "<name> redo", "<name> endhold", "<name> destroyed").
class ProbeRecord : public RestoreObj {
public:
    ProbeRecord(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    ~ProbeRecord() override { log_->push_back(name_ + " destroyed"); }
    void Restore(int isUndo) override { log_->push_back(name_ + " restore " + std::to_string(isUndo)); }
    void Redo() override { log_->push_back(name_ + " redo"); }
    void EndHold() override { log_->push_back(name_ + " endhold"); }
    std::string Description() override { return "probe " + name_; }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};
