// Where each kind of data lives: ./data/data_location.xml maps a type
// ("xml", "texture", ...) to a folder, and files are opened as the folder
// followed directly by their name.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"

#include <map>
#include <string>

class DataLocatorManager : public std::map<std::string, std::string>,
                           public CXMLParser,
                           public Singleton<DataLocatorManager> {
public:
    // The folder of a type; the empty string for a type the file does not list.
    const std::string& GetPath(const std::string& type) const;
    bool HasPath(const std::string& type) const { return count(type) != 0; }

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;

private:
    friend class Singleton<DataLocatorManager>;
    DataLocatorManager();
};
