/*
 * Keeps the registry of shared control records, one per type name and instance name, each made on
 * first request and tied to a settings file under the user's home. GetOrMake looks a record up
 * under registry_mutex_. When the record is missing, it makes it outside that lock through a
 * pending record shared by every concurrent caller for the key, so one maker runs at a time. A
 * record's file is claimed before its values are read, and SaveAllControlSettings writes back only
 * records whose claim survived the load.
 */
#include "core/ControlAndStatus.h"

#include "core/FILELog.h"
#include "core/MoveAside.h"
#include "core/SafeFiles.h"
#include "core/SharedGUI.h"

#include <QDir>
#include <QString>

#include <iostream>

namespace {

constexpr char kSettingsFileExtension[] = ".txt";

// home + relative, created with its parents when missing, ending in exactly one "/".
std::string MakeUserDirectory(const QString& relative)
{
    // cleanPath folds the doubled slash and drops the trailing one: a home of /home/u gives
    // /home/u/orvane, which is returned as /home/u/orvane/.
    const QString path = QDir::cleanPath(QDir::homePath() + relative);
    QDir directory(path);
    if (!directory.exists()) {
        directory.mkpath(".");
    }
    return (path + "/").toStdString();
}

}  // namespace

ControlAndStatus::ControlAndStatus() : ControlBaseClass("main controls")
{
    // Called only to create the settings directory when it is missing; the path is discarded.
    GetSettingsDirectory();
}

ControlAndStatus::~ControlAndStatus()
{
    std::cout << "Destroyed Control and Status" << std::endl;
    // The commander is swapped out under the lock and released when this local goes out of scope,
    // after the lock is gone. Whatever its destruction runs therefore does not run under
    // commander_mutex_.
    boost::shared_ptr<PowerCommanderTop> commander;
    {
        boost::lock_guard<boost::mutex> lock(commander_mutex_);
        commander.swap(commander_);
    }
}

SharedGUI* ControlAndStatus::GetSharedGUI()
{
    {
        boost::lock_guard<boost::mutex> lock(registry_mutex_);
        if (shared_gui_ != nullptr) {
            return shared_gui_;
        }
    }
    // Fetched without the lock. Two callers that both miss the cache each fetch and store, and the
    // last store wins.
    SharedGUI* gui = GetSharedControl<SharedGUI>("").get();
    boost::lock_guard<boost::mutex> lock(registry_mutex_);
    shared_gui_ = gui;
    return shared_gui_;
}

boost::shared_ptr<ControlBaseClass> ControlAndStatus::GetOrMake(const std::string& type_name,
                                                                const std::string& instance_name,
                                                                const RecordMaker& make)
{
    std::shared_ptr<PendingRecord> pending;
    {
        boost::lock_guard<boost::mutex> lock(registry_mutex_);
        if (boost::shared_ptr<ControlBaseClass> found = FindEntry(type_name, instance_name)) {
            return found;
        }
        // Every caller for a key that is not yet registered gets the same pending record, and with
        // it the same once flag.
        std::shared_ptr<PendingRecord>& slot = pending_[std::make_pair(type_name, instance_name)];
        if (!slot) {
            slot = std::make_shared<PendingRecord>();
        }
        pending = slot;
    }
    // Made and read outside the lock; a throw leaves the flag unset for the next caller.
    std::call_once(pending->once, [&] {
        boost::shared_ptr<ControlBaseClass> control = make();
        std::string file_name = ClaimSettingsFile(*control, instance_name);
        if (!file_name.empty()) {
            control->settings.KeepInSettingsFile();
            if (!LoadControlSettings(*control, file_name))
                file_name.clear();  // stays claimed, and unwritten
        }
        boost::lock_guard<boost::mutex> lock(registry_mutex_);
        // Registering the entry and dropping the pending slot under one lock means a later caller
        // finds the entry, never a fresh slot.
        registry_.push_back(SharedControlEntry{instance_name, control, type_name, file_name});
        pending_.erase(std::make_pair(type_name, instance_name));
        pending->control = control;
    });
    return pending->control;
}

void ControlAndStatus::SetCommander(boost::shared_ptr<PowerCommanderTop> commander)
{
    boost::lock_guard<boost::mutex> lock(commander_mutex_);
    commander_ = commander;
}

PowerCommanderTop* ControlAndStatus::GetCommander()
{
    boost::lock_guard<boost::mutex> lock(commander_mutex_);
    return commander_.get();
}

std::string ControlAndStatus::GetSettingsDirectory()
{
    return MakeUserDirectory("/orvane/");
}

std::string ControlAndStatus::GetImagesDirectory()
{
    return MakeUserDirectory("/orvane/images/");
}

std::string ControlAndStatus::ClaimSettingsFile(const ControlBaseClass& control,
                                                const std::string& instance_name)
{
    // Taken before the file is read: a value read from it cannot rename it.
    const std::string base = instance_name.empty() ? control.name : control.name + "-" + instance_name;
    // For a control named gui and the instance left this is gui-left.txt; an empty instance gives
    // gui.txt.
    const std::string file_name = base + kSettingsFileExtension;
    if (!IsSafeFileName(file_name)) {
        FILE_LOG(logWARNING) << "No settings file for the record " << base
                             << " : its name cannot name a file";
        return "";
    }
    boost::lock_guard<boost::mutex> lock(registry_mutex_);
    // A name once claimed stays claimed. A second record with the same name gets no file and is
    // neither loaded nor saved.
    if (!settings_files_.insert(file_name).second) {
        FILE_LOG(logWARNING) << "No settings file for the record " << base << " : another record has "
                             << file_name;
        return "";
    }
    return file_name;
}

bool ControlAndStatus::LoadControlSettings(ControlBaseClass& control, const std::string& file_name)
{
    const std::string path = GetSettingsDirectory() + file_name;
    if (control.settings.LoadFromFile(path))
        return true;
    // The close would write the record's first values over the user's own.
    const std::string stem = file_name.substr(0, file_name.size() - (sizeof(kSettingsFileExtension) - 1));
    // When this returns false, the caller clears the file name, and SaveAllControlSettings then
    // skips the record.
    return MoveRefusedFileAside(path, GetSettingsDirectory() + stem + "-unreadable", kSettingsFileExtension,
                                "The settings file " + path);
}

void ControlAndStatus::SaveControlSettings(ControlBaseClass& control, const std::string& file_name)
{
    control.settings.SaveToFile(GetSettingsDirectory() + file_name, false);
}

void ControlAndStatus::SaveAllControlSettings()
{
    std::vector<SharedControlEntry> entries;
    {
        boost::lock_guard<boost::mutex> lock(registry_mutex_);
        // Copied under the lock and saved without it, so no file is written while registry_mutex_
        // is held. The copied pointers keep each control alive meanwhile.
        entries = registry_;
    }
    for (const SharedControlEntry& entry : entries) {
        if (!entry.settings_file.empty())
            SaveControlSettings(*entry.control, entry.settings_file);
    }
}

boost::shared_ptr<ControlBaseClass> ControlAndStatus::FindEntry(const std::string& type_name,
                                                                const std::string& instance_name) const
{
    for (const SharedControlEntry& entry : registry_) {
        if (entry.type_name == type_name && entry.instance_name == instance_name) {
            return entry.control;
        }
    }
    return boost::shared_ptr<ControlBaseClass>();
}
