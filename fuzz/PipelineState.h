// What a save and a load must keep: every element in order with its id, type and settings
// values, and every connection.
#pragma once

#include "control/ConnectionRecord.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct PipelineState {
    struct Element {
        std::string id;
        std::string type;
        std::vector<std::pair<std::string, std::string>> settings;
        bool operator==(const Element& other) const
        {
            return std::tie(id, type, settings) == std::tie(other.id, other.type, other.settings);
        }
    };
    std::vector<Element> elements;
    std::vector<ConnectionRecord> connections;
    bool operator==(const PipelineState& other) const
    {
        return elements == other.elements && connections == other.connections;
    }
    bool operator!=(const PipelineState& other) const { return !(*this == other); }

    // One line per element, setting and connection, for the report of a difference.
    std::string Text() const
    {
        std::string text;
        for (const Element& element : elements) {
            text += "element " + element.id + " : " + element.type + "\n";
            for (const auto& setting : element.settings)
                text += "  " + setting.first + " = " + setting.second + "\n";
        }
        for (const ConnectionRecord& link : connections)
            text += "connection " + link.source_element + " : " + link.source_name + " -> " +
                    link.sink_element + " : " + link.sink_name + "\n";
        return text;
    }
};
