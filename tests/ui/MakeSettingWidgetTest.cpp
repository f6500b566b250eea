// The setting-widget factory: which editor each held type and descriptor gets, and that
// building (and the editors' refresh timers afterwards) never writes the variable.
#include "ui/settings/panels/MakeSettingWidget.h"

#include "PanelFixture.h"
#include "control/ElementMakerInterface.h"
#include "control/UserRegisteredTypes.h"
#include "core/ControlAndStatus.h"
#include "core/FrameNumber.h"
#include "core/MainDisplayControls.h"
#include "core/ParameterItem.h"
#include "core/PreviewControls.h"
#include "core/SettingRange.h"
#include "core/SubImageControls.h"
#include "core/ThreadSafeVariable.h"
#include "core/VideoFormat.h"
#include "support/TestSupport.h"
#include "ui/TimerTicks.h"
#include "ui/display/MainDisplayWidget.h"
#include "engine/ElementBase.h"
#include "ui/settings/GUISettingItem.h"
#include "ui/settings/IntComboBoxSettingItem.h"
#include "ui/settings/ThreadDoubleSettingItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QSpinBox>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Every kind of variable a setting can hold, with values that a careless editor would
// change: more decimals than a spin box shows, values outside the range, an even value
// for an odd-only editor, a choice index past the items, a text that is no item.
struct Variables {
    // The preview record is built from the same hub that the fixture hands to the factory, so a
    // preview editor and its record share one hub.
    explicit Variables(boost::shared_ptr<ControlAndStatus> hub) : preview(hub)
    {
        // The count is set before the frame so that frame 42 is set against a count that is
        // already known; Snapshot records both, so a playback editor that moves either one is
        // caught.
        frame_number.SetFrameCount(100);
        frame_number.SetFrame(42);
    }

    // Joins every value an editor could touch into one string, so a single comparison of texts
    // taken before and after building an editor shows any write; preview, no_display and
    // null_variable are left out.
    std::string Snapshot()
    {
        std::ostringstream text;
        // With 17 significant digits any double reads back exactly, so fraction written back as
        // 0.502 or 0.50 would give a different text from 0.50196.
        text.precision(17);
        text << fraction.Get() << ' ' << above_max.Get() << ' ' << negative.Get() << ' ' << colour.Get()
             << ' ' << frame_number.GetFrame() << ' ' << frame_number.GetFrameCount() << ' '
             << sub_image.box.Get() << ' ' << point << ' ' << flag.Get() << ' ' << choice.Get() << ' '
             << big.Get() << ' ' << even.Get() << ' ' << below_zero.Get() << ' ' << text_value.Get() << ' '
             << plain_text << ' ' << plain_int << ' ' << colour_space << ' ' << rectangle.Get() << ' '
             << display->window_exists.Get();
        return text.str();
    }

    ThreadSafeVariable<double> fraction{0.50196};
    ThreadSafeVariable<double> above_max{5000.0};
    ThreadSafeVariable<double> negative{-3.25};
    ThreadSafeVariable<cv::Scalar> colour{cv::Scalar(10, 20, 30, 0)};
    FrameNumber frame_number;
    SubImageControls sub_image;
    cv::Point point{3, 4};
    ThreadSafeVariable<bool> flag{true};
    ThreadSafeVariable<int> choice{7};
    ThreadSafeVariable<int> big{5000};
    ThreadSafeVariable<int> even{4};
    ThreadSafeVariable<int> below_zero{-5000};
    // display points to a real record, while no_display is an empty pointer of the same type; only
    // the empty one appears among the factory cases, since a real record makes the factory open a
    // window.
    boost::shared_ptr<MainDisplayControls> display = boost::make_shared<MainDisplayControls>();
    boost::shared_ptr<MainDisplayControls> no_display;
    PreviewControls preview;
    ThreadSafeVariable<std::string> text_value{"not an item"};
    std::string plain_text = "plain";
    int plain_int = 12;
    VideoFormat::ColourSpace colour_space = VideoFormat::HSV;
    ThreadSafeVariable<cv::Rect> rectangle{cv::Rect(1, 2, 3, 4)};
    // A null pointer of a type the factory otherwise edits, so the type matches but there is
    // nothing behind it; the cases expect no editor for it.
    ThreadSafeVariable<double>* null_variable = nullptr;
};

// The Qt meta-object gives the class name of the most derived class that declares Q_OBJECT, and
// "none" stands for a null result, so expected kinds compare as plain strings.
std::string KindOf(QWidget* widget)
{
    return widget ? widget->metaObject()->className() : "none";
}

// Only direct children are listed, so the widgets inside an editor don't count; a list holding
// just the editor means nothing else was left on the parent.
std::vector<QWidget*> DirectChildWidgets(QWidget& parent)
{
    const QList<QWidget*> children = parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return std::vector<QWidget*>(children.begin(), children.end());
}

class MakeSettingWidgetTest : public ::testing::Test {
protected:
    // Every editor is built with the fixture's hub and parent_, so a built editor becomes a child
    // of parent_ and shows up in DirectChildWidgets.
    GUISettingItem* Make(const std::string& name, boost::any value, const std::string& descriptor)
    {
        return MakeSettingWidget(ParameterItem(name, value, descriptor), hub_, &parent_);
    }

    // The editor of a variable holding value shows a spin box from minimum to maximum.
    template <typename SpinBox, typename T>
    void ExpectSpinBoxRange(const std::string& descriptor, T value, T minimum, T maximum)
    {
        ThreadSafeVariable<T> variable{value};
        GUISettingItem* editor = Make("_value", &variable, descriptor);
        ASSERT_NE(editor, nullptr) << descriptor;
        // findChild searches all descendants and returns the first spin box, so an editor with
        // several spin boxes would be checked on whichever comes first.
        auto* spin_box = editor->findChild<SpinBox*>();
        ASSERT_NE(spin_box, nullptr) << descriptor;
        EXPECT_EQ(spin_box->minimum(), minimum) << descriptor;
        EXPECT_EQ(spin_box->maximum(), maximum) << descriptor;
        // Deleted at once so that editors from earlier calls don't pile up under parent_.
        delete editor;
    }

    testsupport::ScopedHome home_;
    // Members are built in the order they are declared, so hub_ exists before variables_ takes it;
    // they are destroyed in reverse order, so parent_, declared last, deletes any child editor
    // before the variables that editor points at.
    boost::shared_ptr<ControlAndStatus> hub_ = boost::make_shared<ControlAndStatus>();
    Variables variables_{hub_};
    QWidget parent_;
};

}  // namespace

TEST_F(MakeSettingWidgetTest, EachHeldTypeAndDescriptorGetsItsEditorAndKeepsItsValue)
{
    Variables& v = variables_;
    struct Case {
        const char* what;
        boost::any value;
        std::string descriptor;
        std::string kind;
    };
    // Rows with "none" expect a null result: a point needs both bounds, each a whole number within
    // int; plain values, the colour space and the rectangle get no editor; hidden types get no
    // editor either.
    const std::vector<Case> cases = {
        {"double", &v.fraction, "min=0, max=1", "ThreadDoubleSettingItem"},
        {"double above its range", &v.above_max, "", "ThreadDoubleSettingItem"},
        {"double without limits", &v.negative, "other=no-limits", "ThreadDoubleSettingItem"},
        {"double that follows", &v.fraction, "min=0, max=1, update=true", "ThreadDoubleSettingItem"},
        {"hidden double", &v.fraction, "type=hidden", "none"},
        {"colour", &v.colour, "", "ThreadColourSettingItem"},
        {"frame number", &v.frame_number, "", "PlaybackControlWidget"},
        {"sub-image box", &v.sub_image, "", "SubImageSelectorWidget"},
        {"point", &v.point, "min-x=0, min-y=-5", "PointSettingItem"},
        {"point without bounds", &v.point, "", "none"},
        {"point with one bound", &v.point, "min-x=0", "none"},
        {"point with a word bound", &v.point, "min-x=left, min-y=0", "none"},
        {"point with a fraction bound", &v.point, "min-x=1.5, min-y=0", "none"},
        {"point with a bound past int", &v.point, "min-x=99999999999, min-y=0", "none"},
        {"yes/no", &v.flag, "", "ThreadBoolSettingItem"},
        {"yes/no that resets", &v.flag, "signal=reset-pipeline", "ThreadBoolSettingItem"},
        {"hidden yes/no", &v.flag, "type=hidden", "none"},
        {"choice by index", &v.choice, "items=[a][b][c]", "IntComboBoxSettingItem"},
        {"integer above its range", &v.big, "", "ThreadIntSettingItem"},
        {"odd integer", &v.even, "min=0, max=10, other=odd", "ThreadIntSettingItem"},
        {"integer without limits", &v.below_zero, "other=no-limits", "ThreadIntSettingItem"},
        {"integer that follows", &v.big, "min=1.9, max=7.9, update=true", "ThreadIntSettingItem"},
        {"integer with a range past int", &v.big, "min=-1e12, max=1e12", "ThreadIntSettingItem"},
        {"integer with unreadable range", &v.big, "min=low, max=high", "ThreadIntSettingItem"},
        {"main display with no record", &v.no_display, "", "none"},
        {"preview", &v.preview, "", "PreviewWidget"},
        {"folder", &v.text_value, "type=dir_path", "FileSelectWidget"},
        {"file", &v.text_value, "type=file_path", "FileSelectWidget"},
        {"file to save", &v.text_value, "type=save_path", "FileSelectWidget"},
        {"label", &v.text_value, "type=label", "StringLabelSettingItem"},
        {"label in capitals", &v.text_value, "type = Label", "StringLabelSettingItem"},
        {"line edit", &v.text_value, "type=edit", "TextEditSettingItem"},
        {"choice by text", &v.text_value, "items=[first][second]", "ComboboxSettingItem"},
        {"text without items", &v.text_value, "", "ComboboxSettingItem"},
        {"plain text", &v.plain_text, "type=label", "none"},
        {"plain integer", &v.plain_int, "min=0, max=100", "none"},
        {"colour space", &v.colour_space, "items=[BGR][RGB]", "none"},
        {"rectangle", &v.rectangle, "", "none"},
        {"null variable", v.null_variable, "", "none"},
        {"nothing held", boost::any(), "", "none"},
    };
    // The parent is shown first, so each editor shown later is really visible and its timers run
    // as they would in a panel.
    parent_.show();
    // One snapshot serves every case, so a write in any case fails that case and every case after
    // it.
    const std::string before = v.Snapshot();
    // Counting the top-level windows catches an editor that opens a window of its own on the side.
    const int windows_before = QApplication::topLevelWidgets().size();
    for (const Case& c : cases) {
        GUISettingItem* editor = Make("_some_setting", c.value, c.descriptor);
        EXPECT_EQ(KindOf(editor), c.kind) << c.what;
        // Nothing else was built, kept or thrown away on the side.
        const std::vector<QWidget*> expected_children =
            editor ? std::vector<QWidget*>{editor} : std::vector<QWidget*>{};
        EXPECT_EQ(DirectChildWidgets(parent_), expected_children) << c.what;
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before) << c.what;
        if (editor) {
            editor->show();
            // The running timers of the editor get a chance to fire before the snapshot is
            // compared, so a refresh that writes a value back is caught too.
            EXPECT_TRUE(windowtest::TimerTicks(editor).WaitForEachRunning(3)) << c.what;
        }
        EXPECT_EQ(v.Snapshot(), before) << c.what;
        // Deleting the editor takes it off parent_'s children, so the child check in the next case
        // starts from an empty parent.
        delete editor;
    }
}

// The ends are the setting's range (rounded inward, so every value offered is one a set
// takes) or its defaults.
TEST_F(MakeSettingWidgetTest, IntegerRangeIsTheSettingsRange)
{
    struct Case {
        std::string descriptor;
        int minimum;
        int maximum;
        // These show the rule: "min=1.9, max=7.9" gives 2..7, rounded inward; "min=-2.5, max=-0.5"
        // gives -2..-1; an empty or unreadable range gives 0..1000; "max=-5" gives -1005..-5 and
        // "min=5000" gives 5000..6000, so a single bound sets an end and the other lies 1000 away.
        int value;  // inside the range, which the editor widens to show any other
    };
    const std::vector<Case> cases = {
        {"min=1.9, max=7.9", 2, 7, 3},     {"", 0, 1000, 3},          {"min=-2.5, max=-0.5", -2, -1, -1},
        {"min=low, max=high", 0, 1000, 3}, {"max=-5", -1005, -5, -6}, {"min=5000", 5000, 6000, 5001},
    };
    for (const Case& c : cases)
        ExpectSpinBoxRange<QSpinBox>(c.descriptor, c.value, c.minimum, c.maximum);
}

TEST_F(MakeSettingWidgetTest, DoubleRangeIsTheSettingsRange)
{
    const struct {
        const char* descriptor;
        double minimum;
        double maximum;
        double value;
    } cases[] = {
        {"min=0.3, max=150", 0.3, 150.0, 30.0},
        {"", 0.0, 1000.0, 3.0},
        {"max=-5", -1005.0, -5.0, -6.0},
    };
    // Double ends keep their fractions, so 0.3 stays 0.3, and a single bound spans 1000 just as it
    // does for integers.
    for (const auto& c : cases)
        ExpectSpinBoxRange<QDoubleSpinBox>(c.descriptor, c.value, c.minimum, c.maximum);
}

// A number typed after the label's flip to a free number stays inside a range the
// descriptor names, which "set" and a settings file would hold it to; without one it goes.
TEST_F(MakeSettingWidgetTest, DoubleEditorWritesOnlyWhatItsRangeTakes)
{
    const struct {
        const char* descriptor;
        double written;
    } cases[] = {
        {"min=0.3, max=150", 150.0},
        {"max=10", 10.0},
        {"", 500.0},
        {"other=no-limits", 500.0},
        {"min=0, max=1, other=no-limits", 500.0},
    };
    for (const auto& c : cases) {
        ThreadSafeVariable<double> rate{30.0};
        GUISettingItem* editor = Make("_rate", &rate, c.descriptor);
        auto* double_editor = qobject_cast<ThreadDoubleSettingItem*>(editor);
        ASSERT_NE(double_editor, nullptr) << c.descriptor;
        // An editor already in no-limits mode is left as it is; every other editor is flipped to
        // the free number before a value is typed.
        if (!double_editor->IsNoLimits())
            double_editor->ToggleMode();
        // Typing 500 shows what gets through: the range 0.3..150 holds it to 150, "max=10" holds
        // it to 10, and without a range 500 is written; with other=no-limits 500 is written even
        // when min=0, max=1 is named.
        double_editor->SpinBox()->setValue(500.0);
        EXPECT_EQ(rate.Get(), c.written) << c.descriptor;
        const ParameterItem item("_rate", &rate, c.descriptor);
        // An item built from the same descriptor must take the written value as text, so what the
        // editor writes is also what a setting read from text would take.
        EXPECT_FALSE(item.IsOutsideRange(ValueToText(rate.Get()))) << c.descriptor;
        delete editor;
    }
}

TEST_F(MakeSettingWidgetTest, MainDisplayOpensOneWindowAndShowsNoRow)
{
    // The record's element is marked alive before building, the state in which this test expects a
    // window to open.
    variables_.display->element_alive.Set(true);
    auto windows = [] {
        std::vector<MainDisplayWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<MainDisplayWidget*>(widget))
                found.push_back(window);
        }
        return found;
    };
    // The factory returns no row for the panel, but it opens a top-level MainDisplayWidget and
    // marks window_exists.
    EXPECT_EQ(Make("_controls", &variables_.display, ""), nullptr);
    ASSERT_EQ(windows().size(), 1u);
    // QPointer turns null if the window is deleted elsewhere, so the later checks would see that
    // it had gone.
    const QPointer<MainDisplayWidget> window = windows().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(variables_.display->window_exists.Get());

    // The panel is built again while the window is on screen: no second window.
    EXPECT_EQ(Make("_controls", &variables_.display, ""), nullptr);
    EXPECT_EQ(windows(), std::vector<MainDisplayWidget*>{window.data()});

    // The user closed it: opening the panel brings the same window back.
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Building again after the close shows the same window once more rather than making a new one.
    EXPECT_EQ(Make("_controls", &variables_.display, ""), nullptr);
    EXPECT_EQ(windows(), std::vector<MainDisplayWidget*>{window.data()});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(DirectChildWidgets(parent_).empty());
    // The window is top-level with no parent to own it, so the test deletes it itself.
    delete window.data();
}

TEST_F(MakeSettingWidgetTest, ResettingYesNoEmitsTheHubSignalAfterItsWrite)
{
    ThreadSafeVariable<bool> flag{false};
    int resets = 0;
    bool written_before_reset = false;
    // scoped_connection disconnects when the test ends, so the lambda, which holds references to
    // locals, is not called after they are gone.
    boost::signals2::scoped_connection reset = hub_->reset_pipeline_signal.connect([&] {
        ++resets;
        // The flag's value at the moment of the signal shows whether the write came before the
        // emit.
        written_before_reset = flag.Get();
    });
    // Held through QPointer so that the test can see whether the editor survives the reset it
    // triggers.
    const QPointer<GUISettingItem> editor = Make("_rebuild", &flag, "signal=reset-pipeline");
    ASSERT_FALSE(editor.isNull());
    int updates = 0;
    QObject::connect(editor.data(), &GUISettingItem::UpdateSettingsSignal, [&] { ++updates; });
    EXPECT_EQ(resets, 0);

    editor->findChild<QCheckBox*>()->click();
    EXPECT_TRUE(flag.Get());
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(written_before_reset);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(editor.isNull());

    // Without the key the same editor fires nothing on the hub.
    GUISettingItem* plain = Make("_plain", &flag, "");
    // The click toggles the shared flag back to false, and with no signal key the reset count
    // stays at 1.
    plain->findChild<QCheckBox*>()->click();
    EXPECT_FALSE(flag.Get());
    EXPECT_EQ(resets, 1);
}

namespace {

// PanelFixture supplies the hub_ and commander_ that the list tests use.
class ListEditorTest : public PanelFixture {};

}  // namespace

// An int list's editor is a choice box of exactly the indices the range takes, read from
// the descriptor as the range reads it.
TEST_F(ListEditorTest, ChoiceBoxIsTheListsRange)
{
    // Malformed descriptors are included on purpose, such as a stray bracket, no space after a
    // comma, a capitalised key and an unclosed list; each is judged against what SettingRange
    // reads from it and not against a fixed answer.
    const char* const descriptors[] = {
        "items=[a][b][c]",
        "items=[BGR][RGB][[HSV][Grey]",
        "min=0, max=9,items=[a][b]",
        "min=0, max=9, items=[a][b]",
        "Items=[a][b]",
        "items=[open",
        "items=[only]",
        "other=no-limits,items=[a][b][c][d]",
    };
    for (const char* descriptor : descriptors) {
        SCOPED_TRACE(descriptor);
        ThreadSafeVariable<int> choice{0};
        QWidget parent;
        GUISettingItem* editor =
            MakeSettingWidget(ParameterItem("_choice", &choice, descriptor), hub_, &parent);
        const SettingRange<int> range(descriptor);
        auto* box = qobject_cast<IntComboBoxSettingItem*>(editor);
        // A choice box is built exactly when the range reads the descriptor as a list.
        ASSERT_EQ(box != nullptr, range.IsList());
        if (box) {
            // Indices run from 0 to High(), so a list of three items has High() 2 and three
            // entries.
            EXPECT_EQ(box->Box()->count(), range.High() + 1);
        }
    }
}

// For every list of every element, the panel's editor offers the indices "set" takes, each
// written as chosen, and none that "set" refuses; an index off the list shows no entry.
TEST_F(ListEditorTest, EveryElementsListEditorOffersWhatSetTakes)
{
    int lists = 0;
    for (const boost::shared_ptr<ElementMakerInterface>& maker : UserRegisteredTypes(hub_).GetMakers()) {
        if (maker->GetName() == "Camera")
            continue;  // needs a device
        // The make command answers with the new element's id, which the set commands below name.
        const std::string id = commander_->ParseCommand("make \"" + maker->GetName() + "\"");
        ParameterContainer& settings = commander_->GetElement(id)->settings;
        for (ParameterItem* item : settings.GetLiveItems()) {
            const int count = static_cast<int>(item->GetItems().size());
            if (count == 0)
                continue;
            ++lists;
            SCOPED_TRACE(maker->GetName() + " " + item->name);
            QWidget parent;
            auto* editor = qobject_cast<IntComboBoxSettingItem*>(MakeSettingWidget(*item, hub_, &parent));
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(editor->Box()->count(), count);
            const std::string set = "set \"" + id + "\" " + item->name + " ";
            // Going downward leaves index 0 as the last choice, which the check after the refused
            // set expects to find still there.
            for (int index = count - 1; index >= 0; --index) {
                editor->Box()->setCurrentIndex(index);
                // Choosing an index writes it to the setting at once, and "set" with the same
                // index then has to succeed.
                EXPECT_EQ(settings.GetValueAsString(item->name), std::to_string(index));
                EXPECT_EQ(commander_->ParseCommand(set + std::to_string(index)), "Success");
            }
            // One past the last index is refused by "set" and leaves the value at 0.
            EXPECT_EQ(commander_->ParseCommand(set + std::to_string(count)), "Error, command failed");
            EXPECT_EQ(settings.GetValueAsString(item->name), "0");

            // Written past the list straight into the variable, as only code can.
            settings.SetValue(item->name, std::to_string(count), "");
            auto* shown = qobject_cast<IntComboBoxSettingItem*>(MakeSettingWidget(*item, hub_, &parent));
            ASSERT_NE(shown, nullptr);
            // A value past the list selects no entry (index -1), and building the editor does not
            // reset the variable to fit.
            EXPECT_EQ(shown->Box()->currentIndex(), -1);
            EXPECT_EQ(settings.GetValueAsString(item->name), std::to_string(count));
        }
    }
    // The total number of lists across all registered elements except Camera is fixed, so adding
    // or removing a list setting anywhere changes this count.
    EXPECT_EQ(lists, 10);
}
