// The logic volumes of one planet, by name (byte-wise order), read from
// GetPath("xml") + P + "/" + P + "_logic_volumes.xml" for planet P:
//
//   <volume type="box" name="..." check_for_player="1" check_is_inside="0"
//           transform="12 numbers" width="..." height="..." length="..."/>
//   <volume type="sphere" name="..." check_for_player="0" check_is_inside="0"
//           center="x y z" radius="..."/>
//
// A box is the block -w/2..w/2 by 0..h by -l/2..l/2 placed by `transform`
// in the planet's frame; the flags are on only for the number 1; a type
// other than "box" or "sphere" makes nothing; a later volume of a name
// replaces an earlier one (filed at its start tag, so volumes may nest).
// Every other element is passed over. Embedded in the logic root, one per
// planet: not a singleton.
#pragma once

#include "engine/data/CXMLParser.h"
#include "planets/logic/LogicVolume.h"

#include <map>
#include <string>

class LogicVolumeManager : public std::map<std::string, LogicVolume*>, public CXMLParser {
public:
    LogicVolumeManager() = default;
    ~LogicVolumeManager() override;
    LogicVolumeManager(const LogicVolumeManager&) = delete;
    LogicVolumeManager& operator=(const LogicVolumeManager&) = delete;

    // Deletes the volumes held so far and reads the planet's file; each
    // volume is placed on the planet of that name when there is one.
    void Load(const std::string& planet);
    // RunPlayerEvents(planetName) of every volume with checkForPlayer, in
    // name order.
    void CheckVolumes();
    // The volume of exactly that name, or null.
    LogicVolume* Find(const std::string& name) const;

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;

    std::string planetName;  // empty until Load
};
