// The floating-point editor: its range and no-limits modes, the mode flip on the
// label, the refresh that follows the back end except while the user holds on, and
// the input dialogue.
#include "ui/ModalDialogues.h"
#include "ui/MouseEvents.h"
#include "ui/controls/BetterSlider.h"
#include "ui/controls/ClickableLabel.h"
#include "ui/controls/NumberSelector.h"
#include "ui/controls/ValueSelector.h"
#include "ui/settings/ThreadDoubleSettingItem.h"

#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cfloat>

namespace {

class ThreadDoubleSettingItemTest : public ::testing::Test {
protected:
    // The C locale keeps the decimal point a dot, which text checks such as "-50.000" rely on.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

// Each pass builds the editor one way: no-limits given to the constructor, or switched on by
// SetNoLimits after it; both must end alike.
TEST_F(ThreadDoubleSettingItemTest, NoLimitsTakesTheWholeDoubleRangeWhicheverWayItIsSet)
{
    for (const bool by_constructor : {true, false}) {
        ThreadSafeVariable<double> exposure(-50.0);
        // The stored -50 lies below the 0 to 1000 range, yet it must be shown with the spin box's
        // three decimals and left unwritten.
        ThreadDoubleSettingItem editor(&exposure, "Exposure", 0.0, 1000.0, nullptr, true, by_constructor);
        if (!by_constructor)
            editor.SetNoLimits(true);
        EXPECT_TRUE(editor.Selector()->IsNumberMode());
        EXPECT_EQ(editor.SpinBox()->minimum(), -DBL_MAX);
        EXPECT_EQ(editor.SpinBox()->maximum(), DBL_MAX);
        EXPECT_EQ(editor.SpinBox()->text(), "-50.000") << by_constructor;
        EXPECT_EQ(editor.Selector()->Number()->Value(), -50.0);
        EXPECT_EQ(exposure.Get(), -50.0);

        QSignalSpy updates(&editor, SIGNAL(UpdateSettingsSignal()));
        // A value a thousand times the nominal maximum's size is written as entered and announced
        // once.
        editor.SpinBox()->setValue(-1e6);
        EXPECT_EQ(exposure.Get(), -1e6);
        EXPECT_EQ(updates.count(), 1);
    }
}

TEST_F(ThreadDoubleSettingItemTest, UserInputIsHeldToTheRangeOutsideNoLimits)
{
    struct Case {
        double stored, input, expected;
    };
    // Worked cases: stored 5000, input 4000 is held to the maximum 1000; stored -20, input -10 is
    // held to the minimum 0; 7.25 lies inside and is kept.
    const Case cases[] = {{5000.0, 4000.0, 1000.0}, {-20.0, -10.0, 0.0}, {5.0, 7.25, 7.25}};
    for (const Case& c : cases) {
        ThreadSafeVariable<double> gain(c.stored);
        ThreadDoubleSettingItem editor(&gain, "Gain", 0.0, 1000.0, nullptr);
        editor.SpinBox()->setValue(c.input);
        EXPECT_EQ(gain.Get(), c.expected) << c.input;
        EXPECT_EQ(editor.SpinBox()->value(), c.expected);
        // Every expected value lies inside 0 to 1000, so these reduce to 0 and 1000: after the
        // write the spin box has the nominal range, not one stretched to the old outside value.
        EXPECT_EQ(editor.SpinBox()->minimum(), std::min(0.0, c.expected));
        EXPECT_EQ(editor.SpinBox()->maximum(), std::max(1000.0, c.expected));
    }
}

TEST_F(ThreadDoubleSettingItemTest, AClickOnTheLabelFlipsTheModeWithoutWriting)
{
    ThreadSafeVariable<double> gain(0.50196);
    ThreadDoubleSettingItem editor(&gain, "Gain", 0.0, 1.0, nullptr);
    QSignalSpy updates(&editor, SIGNAL(UpdateSettingsSignal()));
    testsupport::Click(editor.Label(), QPoint(2, 2));
    EXPECT_TRUE(editor.IsNoLimits());
    // The number selector shows all five decimals of 0.50196, not the spin box's three.
    EXPECT_EQ(editor.Selector()->Number()->Text(), "0.50196");
    // The second click flips back to range mode with the nominal maximum; neither click writes or
    // announces anything.
    testsupport::Click(editor.Label(), QPoint(2, 2));
    EXPECT_FALSE(editor.IsNoLimits());
    EXPECT_EQ(editor.SpinBox()->maximum(), 1.0);
    EXPECT_EQ(gain.Get(), 0.50196);
    EXPECT_EQ(updates.count(), 0);
}

// Held to its range, the editor still flips to a free number, but what it writes stays inside.
TEST_F(ThreadDoubleSettingItemTest, HeldToItsRangeNoLimitsModeWritesOnlyInsideIt)
{
    // Held to 0 to 1: 5 writes 1, -3 writes 0 and 0.25 stays; not held, 5 and -3 are written as
    // entered. The spin box must show the written value either way.
    const struct {
        bool held;
        double input;
        double written;
    } cases[] = {
        {true, 5.0, 1.0}, {true, -3.0, 0.0}, {true, 0.25, 0.25}, {false, 5.0, 5.0}, {false, -3.0, -3.0}};
    for (const auto& c : cases) {
        ThreadSafeVariable<double> gain(0.5);
        ThreadDoubleSettingItem editor(&gain, "Gain", 0.0, 1.0, nullptr);
        editor.HoldToRange(c.held);
        testsupport::Click(editor.Label(), QPoint(2, 2));
        // ASSERT ends this case if the label click did not switch to no-limits, since the writes
        // below would then be held by the range anyway.
        ASSERT_TRUE(editor.IsNoLimits());
        editor.SpinBox()->setValue(c.input);
        EXPECT_EQ(gain.Get(), c.written) << c.held << " " << c.input;
        EXPECT_EQ(editor.SpinBox()->value(), c.written) << c.held << " " << c.input;
    }
}

TEST_F(ThreadDoubleSettingItemTest, ASliderClickWritesOnceAndTheSpinBoxFollows)
{
    ThreadSafeVariable<double> gain(0.0);
    ThreadDoubleSettingItem editor(&gain, "Gain", 0.0, 10.0, nullptr);
    // Sized and shown so the slider has real geometry for the pixel click.
    editor.resize(400, 80);
    editor.show();
    BetterSlider* slider = editor.Selector()->Slider();
    QSignalSpy updates(&editor, SIGNAL(UpdateSettingsSignal()));
    QSignalSpy changes(&editor, SIGNAL(ValueChanged()));
    // Width minus one, halved, is the slider's middle pixel; on 0 to 10 that lands near 5, and 10
    // divided by the width is one pixel's worth of value.
    testsupport::Click(slider, QPoint((slider->width() - 1) / 2, slider->height() / 2));
    EXPECT_NEAR(gain.Get(), 5.0, 10.0 / slider->width());  // within a pixel
    // One write and one ValueChanged: the spin box following the slider must not add a second.
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_NEAR(editor.SpinBox()->value(), gain.Get(), 0.001);
}

TEST_F(ThreadDoubleSettingItemTest, WithoutUpdateItNeverShowsBackEndChanges)
{
    ThreadSafeVariable<double> rate(1.0);
    ThreadDoubleSettingItem editor(&rate, "Rate", 0.0, 100.0, nullptr);
    editor.SetUpdate(false);
    rate.Set(42.0);
    // With update off the refresh timer stays stopped, and even a direct UpdateFromVariable keeps
    // 1.0 shown; the refresh never writes the shown value back, so 42 remains stored.
    EXPECT_FALSE(editor.findChild<QTimer*>()->isActive());
    editor.UpdateFromVariable();  // as a tick would
    EXPECT_EQ(editor.SpinBox()->value(), 1.0);
    EXPECT_EQ(rate.Get(), 42.0);
}

TEST_F(ThreadDoubleSettingItemTest, WithUpdateItFollowsButLeavesAHeldSliderAlone)
{
    ThreadSafeVariable<double> rate(1.0);
    ThreadDoubleSettingItem editor(&rate, "Rate", 0.0, 100.0, nullptr);
    editor.SetUpdate(true);
    editor.resize(400, 80);
    editor.show();
    rate.Set(42.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.SpinBox()->value() == 42.0; }, 20000));
    // 42 on 0 to 100 sits at 42000, as 7.1235 on 0 to 10 sits near 71235 below: in both tests the
    // range spans 100000 slider steps.
    EXPECT_EQ(editor.Selector()->Slider()->value(), 42000);

    BetterSlider* slider = editor.Selector()->Slider();
    // Pressing at x 0 moves the slider to 0 and keeps the button down, so the refresh below meets
    // a held slider.
    testsupport::Press(slider, QPoint(0, slider->height() / 2));  // held at 0
    rate.Set(77.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.SpinBox()->value() == 77.0; }, 20000));
    EXPECT_EQ(slider->value(), 0);
    // Releasing at 0 must not write the slider's 0 over the 77 the refresh brought in.
    testsupport::Release(slider, QPoint(0, slider->height() / 2));
    EXPECT_EQ(rate.Get(), 77.0);
}

TEST_F(ThreadDoubleSettingItemTest, TheInputDialogueWritesOnOkAndNothingOnCancel)
{
    struct Case {
        bool accept;
        double expected;
        int announcements;
    };
    // Accepting writes the dialogue's value and announces it once; rejecting leaves 2.0 and
    // announces nothing.
    for (const Case& c : {Case{true, 7.1235, 1}, Case{false, 2.0, 0}}) {
        ThreadSafeVariable<double> gain(2.0);
        ThreadDoubleSettingItem editor(&gain, "Gain", 0.0, 10.0, nullptr);
        editor.resize(400, 80);
        editor.show();
        QSignalSpy updates(&editor, SIGNAL(UpdateSettingsSignal()));
        QSignalSpy changes(&editor, SIGNAL(ValueChanged()));
        QString title, text;
        int decimals = 0;
        double low = 0.0, high = 0.0, shown = 0.0;
        ASSERT_TRUE(testsupport::RunAndAnswer([&] { editor.ShowInputDialogue(); },
                                              [&](QWidget* d) {
                                                  auto* dialogue = qobject_cast<QInputDialog*>(d);
                                                  // An ASSERT inside the lambda returns only from the
                                                  // lambda.
                                                  ASSERT_NE(dialogue, nullptr);
                                                  title = dialogue->windowTitle();
                                                  text = dialogue->labelText();
                                                  decimals = dialogue->doubleDecimals();
                                                  low = dialogue->doubleMinimum();
                                                  high = dialogue->doubleMaximum();
                                                  shown = dialogue->doubleValue();
                                                  // Five decimals set into a four-decimal dialogue:
                                                  // the accepted value is 7.1235.
                                                  dialogue->setDoubleValue(7.12345);
                                                  if (c.accept)
                                                      dialogue->accept();
                                                  else
                                                      dialogue->reject();
                                              }));
        EXPECT_EQ(title, "Enter Value");
        EXPECT_EQ(text, "Gain");
        // The dialogue is set up from the editor: four decimals, the range 0 to 10 as its bounds,
        // and the stored 2.0 as its start.
        EXPECT_EQ(decimals, 4);
        EXPECT_EQ(low, 0.0);
        EXPECT_EQ(high, 10.0);
        EXPECT_EQ(shown, 2.0);
        EXPECT_DOUBLE_EQ(gain.Get(), c.expected) << c.accept;
        EXPECT_EQ(editor.Selector()->Slider()->value(), static_cast<int>(c.expected * 10000.0));
        // The spin box text is checked at its own three decimals.
        EXPECT_EQ(editor.SpinBox()->text(), QString::number(c.expected, 'f', 3));
        EXPECT_EQ(updates.count(), c.announcements);
        EXPECT_EQ(changes.count(), c.announcements);
    }
}

TEST_F(ThreadDoubleSettingItemTest, TheInputDialogueLeavesAHeldSliderAlone)
{
    ThreadSafeVariable<double> gain(2.0);
    ThreadDoubleSettingItem editor(&gain, "Gain", 0.0, 10.0, nullptr);
    editor.resize(400, 80);
    editor.show();
    BetterSlider* slider = editor.Selector()->Slider();
    testsupport::Press(slider, QPoint(0, slider->height() / 2));  // held at 0
    ASSERT_TRUE(testsupport::RunAndAnswer([&] { editor.ShowInputDialogue(); },
                                          [&](QWidget* d) {
                                              auto* dialogue = qobject_cast<QInputDialog*>(d);
                                              ASSERT_NE(dialogue, nullptr);
                                              dialogue->setDoubleValue(6.0);
                                              dialogue->accept();
                                          }));
    EXPECT_EQ(gain.Get(), 6.0);
    // A held slider is left at 0 although the dialogue wrote 6, as with the refresh above.
    EXPECT_EQ(slider->value(), 0);
    testsupport::Release(slider, QPoint(0, slider->height() / 2));
}
