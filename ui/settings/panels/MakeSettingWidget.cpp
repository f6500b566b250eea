/*
 * Turns one ParameterItem into the widget that edits it. ReadHints reads the descriptor keys once,
 * BuildEditor probes item.value for each supported pointer type and hands the match to a per-type
 * maker, and MakeSettingWidget wraps this so a throwing maker yields null plus a warning. A null
 * result means no row: a hidden setting, an unknown type, a point without readable minimums, or a
 * main display, which is opened as its own window instead.
 */
#include "ui/settings/panels/MakeSettingWidget.h"

#include "core/ControlAndStatus.h"
#include "core/FILELog.h"
#include "core/FrameNumber.h"
#include "core/MainDisplayControls.h"
#include "core/ParameterItem.h"
#include "core/PreviewControls.h"
#include "core/SettingRange.h"
#include "core/SubImageControls.h"
#include "core/ThreadSafeVariable.h"
#include "core/Utilities.h"
#include "ui/display/MainDisplayWidget.h"
#include "ui/display/PlaybackControlWidget.h"
#include "ui/display/PreviewWidget.h"
#include "ui/display/SubImageSelectorWidget.h"
#include "ui/settings/ComboboxSettingItem.h"
#include "ui/settings/FileSelectWidget.h"
#include "ui/settings/IntComboBoxSettingItem.h"
#include "ui/settings/PointSettingItem.h"
#include "ui/settings/StringLabelSettingItem.h"
#include "ui/settings/TextEditSettingItem.h"
#include "ui/settings/ThreadBoolSettingItem.h"
#include "ui/settings/ThreadColourSettingItem.h"
#include "ui/settings/ThreadDoubleSettingItem.h"
#include "ui/settings/ThreadIntSettingItem.h"

#include <QString>
#include <boost/any.hpp>
#include <opencv2/core.hpp>

#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the descriptor says, read once per setting.
struct Hints {
    bool update = false;
    QString label;
    std::string type;
    std::string other;
    std::vector<std::string> items;
};

Hints ReadHints(const ParameterItem& item)
{
    Hints hints;
    // Only the exact text "true" turns live updates on; "True" or "1" leave them off.
    hints.update = item.GetDescriptorValue("update") == "true";
    hints.label = QString::fromStdString(MakeLabelFromName(item.name));
    hints.type = item.GetDescriptorValue("type");
    hints.other = item.GetDescriptorValue("other");
    hints.items = item.GetItems();
    return hints;
}

// The held variable when the setting holds a T pointer, else null. Looks only, so a
// setting of another type costs nothing and builds nothing.
template <typename T>
T* Held(const ParameterItem& item)
{
    // The pointer form of any_cast returns null on a mismatch instead of throwing, and the stored
    // type must match exactly: a ThreadSafeVariable<int>* never matches the double probe.
    T* const* held = boost::any_cast<T*>(&item.value);
    return held ? *held : nullptr;
}

// A whole decimal integer, or nothing.
std::optional<int> ReadInt(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a minus sign but not a plus, so the plus is skipped here. "+12" reads as
    // 12 and "-3" as -3.
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    // Empty text, out-of-range values and trailing characters all fail. "12px" stops at 'p', so
    // ptr != end, and "+" alone leaves begin == end.
    if (begin == end || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

GUISettingItem* MakeDoubleEditor(ThreadSafeVariable<double>* variable, const ParameterItem& item,
                                 const Hints& hints, QWidget* parent)
{
    // Two SettingRange objects come from the same descriptor. ForEditor supplies the ends the
    // editor shows, and the plain constructor below answers NamesABound for HoldToRange.
    const SettingRange<double> ends = SettingRange<double>::ForEditor(item.descriptor);
    // The mode goes in with construction, before the first value is shown.
    auto* editor = new ThreadDoubleSettingItem(variable, hints.label, ends.Low(), ends.High(), parent, true,
                                               hints.other == "no-limits");
    editor->SetUpdate(hints.update);
    // The label's flip to a free number must not give a value that "set" and a settings file refuse.
    editor->HoldToRange(SettingRange<double>(item.descriptor).NamesABound());
    return editor;
}

GUISettingItem* MakePointEditor(cv::Point* point, const ParameterItem& item, const Hints& hints,
                                QWidget* parent)
{
    const std::optional<int> min_x = ReadInt(item.GetDescriptorValue("min-x"));
    const std::optional<int> min_y = ReadInt(item.GetDescriptorValue("min-y"));
    // A missing or non-integer minimum on either axis means no editor, so the setting gets no row.
    if (!min_x || !min_y)
        return nullptr;
    // The editor takes upper bounds as well; descriptors have none, so the minimums stand in.
    return new PointSettingItem(point, hints.label, *min_x, *min_y, *min_x, *min_y, parent);
}

GUISettingItem* MakeBoolEditor(ThreadSafeVariable<bool>* variable, const ParameterItem& item,
                               const Hints& hints, ControlAndStatus* hub, QWidget* parent)
{
    // The editor only emits the hub's signal; whoever rebuilds on it queues the rebuild.
    boost::signals2::signal<void()>* reset = nullptr;
    // Without a hub, or for any other signal name, reset stays null.
    if (hub && item.GetDescriptorValue("signal") == "reset-pipeline")
        reset = &hub->reset_pipeline_signal;
    return new ThreadBoolSettingItem(variable, hints.label, parent, true, reset);
}

GUISettingItem* MakeIntEditor(ThreadSafeVariable<int>* variable, const ParameterItem& item,
                              const Hints& hints, QWidget* parent)
{
    // A non-empty item list turns the integer into a choice among named entries, and the range and
    // other hints are then ignored.
    if (!hints.items.empty())
        return new IntComboBoxSettingItem(variable, hints.label, hints.items, parent, nullptr);
    const SettingRange<int> ends = SettingRange<int>::ForEditor(item.descriptor);
    auto* editor =
        new ThreadIntSettingItem(variable, hints.label, ends.Low(), ends.High(), parent, true, QStringList());
    // SetOdd and SetNoLimits read the same "other" key, so at most one of them is on.
    editor->SetOdd(hints.other == "odd");
    editor->SetNoLimits(hints.other == "no-limits");
    editor->SetUpdate(hints.update);
    return editor;
}

// The window is its own top level and ends with the element; the panel shows no row.
// A window the user closed comes back; one on screen is left where it is.
void OpenMainDisplay(const boost::shared_ptr<MainDisplayControls>& controls,
                     const boost::shared_ptr<ControlAndStatus>& hub)
{
    if (!controls)
        return;
    const MainDisplayWidget* window = MainDisplayWidget::Find(controls.get());
    // The window is looked up by its controls object; a null or hidden window both lead to Show.
    if (!window || window->isHidden())
        MainDisplayWidget::Show(hub, controls);
}

GUISettingItem* MakeTextEditor(ThreadSafeVariable<std::string>* variable, const Hints& hints, QWidget* parent)
{
    if (hints.type == "dir_path")
        return new FileSelectWidget(variable, hints.label, parent, true, true, false);
    if (hints.type == "file_path")
        return new FileSelectWidget(variable, hints.label, parent, true, false, false);
    if (hints.type == "save_path")
        return new FileSelectWidget(variable, hints.label, parent, true, false, true);
    if (hints.type == "label")
        return new StringLabelSettingItem(variable, hints.label, parent);
    if (hints.type == "edit")
        return new TextEditSettingItem(variable, hints.label, parent);
    // Any other type, an empty one included, gets a combo box over the descriptor's items.
    return new ComboboxSettingItem(variable, hints.label, hints.items, parent, nullptr);
}

GUISettingItem* BuildEditor(const ParameterItem& item, const Hints& hints,
                            const boost::shared_ptr<ControlAndStatus>& hub, QWidget* parent)
{
    // At most one probe can match, because any_cast needs the exact stored type. The order only
    // decides which checks run first.
    if (auto* variable = Held<ThreadSafeVariable<double>>(item))
        return MakeDoubleEditor(variable, item, hints, parent);
    if (auto* variable = Held<ThreadSafeVariable<cv::Scalar>>(item))
        return new ThreadColourSettingItem(variable, hints.label, parent);
    if (auto* frame_number = Held<FrameNumber>(item))
        return new PlaybackControlWidget(frame_number, parent);
    if (auto* controls = Held<SubImageControls>(item))
        return new SubImageSelectorWidget(controls, parent);
    if (auto* point = Held<cv::Point>(item))
        return MakePointEditor(point, item, hints, parent);
    if (auto* variable = Held<ThreadSafeVariable<bool>>(item))
        return MakeBoolEditor(variable, item, hints, hub.get(), parent);
    if (auto* variable = Held<ThreadSafeVariable<int>>(item))
        return MakeIntEditor(variable, item, hints, parent);
    // A main display gets a window rather than a row, so this branch returns null even when it
    // opens one.
    if (auto* controls = Held<boost::shared_ptr<MainDisplayControls>>(item)) {
        OpenMainDisplay(*controls, hub);
        return nullptr;
    }
    if (auto* controls = Held<PreviewControls>(item))
        return new PreviewWidget(hub, controls, parent);
    if (auto* variable = Held<ThreadSafeVariable<std::string>>(item))
        return MakeTextEditor(variable, hints, parent);
    return nullptr;
}

}  // namespace

GUISettingItem* MakeSettingWidget(const ParameterItem& item, boost::shared_ptr<ControlAndStatus> hub,
                                  QWidget* parent)
{
    const Hints hints = ReadHints(item);
    // Hidden is checked before any probe, so no widget is built for it.
    if (hints.type == "hidden")
        return nullptr;
    try {
        // Constructors, descriptor reads and widget setup inside the makers may throw. The catches
        // below limit the loss to this setting's editor.
        return BuildEditor(item, hints, hub, parent);
    } catch (const std::exception& error) {
        FILE_LOG(logWARNING) << "No editor for setting " << item.name << " : " << error.what();
    } catch (...) {
        FILE_LOG(logWARNING) << "No editor for setting " << item.name;
    }
    return nullptr;
}
