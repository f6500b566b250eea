// The main window: its form, its actions, the page choice, the start-up load of "default",
// the shutdown sequence and the splitter positions across two starts.
#include "FitChecks.h"
#include "MainWindowTestSupport.h"
#include "TimerTicks.h"
#include "WindowTestSupport.h"

#include "control/PipelineFiles.h"
#include "control/PowerCommanderTop.h"
#include "core/ControlAndStatus.h"
#include "core/NodeControls.h"
#include "core/Output2FILE.h"
#include "ui/editor/CustomGraphicView.h"
#include "ui/editor/ElementNodeBase.h"
#include "ui/editor/NodalConnectorTop.h"
#include "ui/shell/AboutDialogue.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ProgramEntry.h"
#include "ui/sidepanel/SettingsWidgetTop.h"
#include "ui/toolbar/CameraBar.h"
#include "ui/toolbar/NumberDisplay.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QCursor>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

using windowtest::ProcessEventsFor;

namespace {

// The lines the text box shows in its viewport, each with its line end.
QString VisibleLines(QPlainTextEdit& box)
{
    // The viewport rectangle is in viewport coordinates, and cursorForPosition maps its top and
    // bottom corners to the first and last blocks in view; blocks only partly in view at either
    // edge are included.
    const QRect shown = box.viewport()->rect();
    const int bottom = box.cursorForPosition(shown.bottomLeft()).block().blockNumber();
    QString visible;
    for (QTextBlock block = box.cursorForPosition(shown.topLeft()).block();
         block.isValid() && block.blockNumber() <= bottom; block = block.next())
        visible += block.text() + "\n";
    return visible;
}

// Long enough for any machine: the wait only guards against a hang.
constexpr int kExposedMs = 20000;

// Shows the window and waits until the side panel and the pages beside it share its whole width.
bool ShownAndLaidOut(MainWindow& window)
{
    // The window must be shown before it is laid out; the wait then needs the splitter to span the
    // window, and its last widget's right edge to reach the splitter's last pixel (QRect::right is
    // left + width - 1, so 1199 for a width of 1200).
    window.show();
    const QSplitter& splitter = *window.HorizontalSplitter();
    return windowtest::WaitForGui([&] {
        const QWidget* last = splitter.widget(splitter.count() - 1);
        return window.isVisible() && splitter.width() == window.width() &&
               last->geometry().right() == splitter.width() - 1;
    });
}

// kEscape presses Escape instead of clicking a button, which tests the question's reject path.
enum class NewAnswer { kYes, kNo, kEscape };

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        hub_ = boost::make_shared<ControlAndStatus>();
        // A new window for each test; its constructor loads the folder's "default", which is empty
        // here.
        window_ = std::make_unique<MainWindow>(hub_);
        // Past the start-up zoom to fit, which then follows the nodes for a while.
        ASSERT_TRUE(windowtest::WaitForGui([this] { return View().FitsWhileItGrows(); }));
    }
    void TearDown() override
    {
        // The window goes before the commander is unlinked: its destructor still clears the
        // commander's table and saves, as the shutdown tests below check.
        window_.reset();
        hub_->SetCommander(nullptr);
    }

    // Null when the window has no action of that object name; tests that go on to use the action
    // assert on it first.
    QAction* Action(const char* name) { return window_->findChild<QAction*>(name); }
    // The editor's view in a window of its own once it shows; null when none shows.
    CustomGraphicView* ShownSecondView();
    // File > New, answering its question when one comes; whether one came and went.
    bool NewAnswering(NewAnswer answer);
    void BuildSpreadPipeline();
    PowerCommanderTop& Commander() { return *hub_->GetCommander(); }
    CustomGraphicView& View() { return *window_->NodeEditor()->View(); }

    // Declared before the hub and the window, so it is built before them and destroyed after them;
    // the window's destructor still writes its files into that folder.
    windowtest::ScopedUserFolder folder_;
    boost::shared_ptr<ControlAndStatus> hub_;
    // Held by pointer so a test can destroy the window and build another one, as a second start
    // would.
    std::unique_ptr<MainWindow> window_;
};

std::string ReadFile(const std::string& path)
{
    // Read in binary so the bytes compare exactly with what was written; a missing file gives an
    // empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

CustomGraphicView* MainWindowTest::ShownSecondView()
{
    // Every poll searches all of the window's CustomGraphicView children, skipping the editor's
    // own view; if none shows before WaitForGui gives up, null is returned.
    CustomGraphicView* second = nullptr;
    windowtest::WaitForGui([&] {
        for (CustomGraphicView* view : window_->findChildren<CustomGraphicView*>())
            if (view != window_->NodeEditor()->View() && view->isVisible())
                second = view;
        return second != nullptr;
    });
    return second;
}

bool MainWindowTest::NewAnswering(NewAnswer answer)
{
    // The question runs its own event loop inside the trigger; this timer answers it there.
    bool asked = false;
    QTimer poll;
    // The poll checks the active modal widget every 10 ms; once a message box is there, it stops
    // polling so the box is answered only once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        // It counts as the question only with both Yes and No buttons; any other box is sent
        // Escape.
        asked = box->button(QMessageBox::Yes) && box->button(QMessageBox::No);
        if (answer == NewAnswer::kYes && asked)
            box->button(QMessageBox::Yes)->click();
        else if (answer == NewAnswer::kNo && asked)
            box->button(QMessageBox::No)->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start(10);
    Action("actionClear")->trigger();
    // Stopped here as well, for a New that asked nothing and so never stopped the poll.
    poll.stop();
    // Lets the editor catch up with the emptied pipeline before the caller counts nodes.
    windowtest::SettleEditor(*window_->NodeEditor());
    return asked;
}

// Six nodes spread wide, one with a drop-down list (whose closed list is an item too).
void MainWindowTest::BuildSpreadPipeline()
{
    const struct {
        const char* type;
        int x, y;
    } nodes[] = {{"Blur", 0, 0},           {"Tee", 900, -400},   {"Blur", 1800, 300},
                 {"Threshold", -700, 900}, {"Blur", 2600, 1400}, {"Tee", 400, 2000}};
    // Positions run from -700 to 2600 across and from -400 to 2000 down, so a fit has to zoom well
    // out to show every node.
    for (const auto& n : nodes) {
        const std::string id = Commander().MakeElement(n.type, "");
        Commander().GetElement(id)->position_x.Set(n.x);
        Commander().GetElement(id)->position_y.Set(n.y);
    }
    // The editor builds its nodes from the commander's elements, at the positions set just above.
    window_->NodeEditor()->UpdateFromBackend();
    windowtest::SettleEditor(*window_->NodeEditor());
}

// What of a node shows: its outline, ports, texts and panel, without hidden parts.
QRectF ShownExtent(const QGraphicsItem* item)
{
    // The union with each visible child covers ports, texts and panels; a hidden child is skipped
    // together with its own children, so a closed drop-down list adds nothing.
    QRectF extent = item->sceneBoundingRect();
    for (const QGraphicsItem* child : item->childItems())
        if (child->isVisible())
            extent |= ShownExtent(child);
    return extent;
}

// Every node whole in the view's viewport, and the nodes in its middle.
::testing::AssertionResult NodesShownAndCentred(NodalConnectorTop& editor, const QGraphicsView& view)
{
    fitchecks::NamedRects nodes;
    // Each node's shown extent is paired with its element id before the check.
    for (ElementNodeBase* node : editor.GetAllNodes())
        nodes.emplace_back(node->GetElementId(), ShownExtent(node));
    return fitchecks::ShownAndCentred(view, nodes);
}

}  // namespace

TEST_F(MainWindowTest, TitleAndObjectNames)
{
    EXPECT_EQ("Orvane - Computer vision, one node at a time - pre-alpha release.", window_->windowTitle());
    EXPECT_EQ("MainWindow", window_->objectName());
    EXPECT_EQ("centralWidget", window_->centralWidget()->objectName());
    EXPECT_EQ("menuBar", window_->menuBar()->objectName());
    // The icon must be set, not only its file name, or windowIcon would be null.
    EXPECT_FALSE(window_->windowIcon().isNull());
    ASSERT_NE(nullptr, window_->findChild<QToolBar*>("toolBar"));
    EXPECT_EQ("toolBar", window_->findChild<QToolBar*>("toolBar")->windowTitle());
}

TEST_F(MainWindowTest, FiveMenusInOrderWithTheirActions)
{
    const struct {
        const char* object_name;
        const char* title;
        std::vector<std::string> actions;
    } menus[] = {
        {"menuFile", "File", {"actionClear", "actionExit"}},
        {"menuEdit", "View", {"actionZoom_In", "actionZoom_Out", "actionZoom_to_Fit"}},
        {"menuPipeline", "Pipeline", {"actionRestart"}},
        {"menuWindow", "Window", {"actionNew_View"}},
        {"menuHelp", "Help", {"actionAbout"}},
    };
    const QList<QAction*> bar = window_->menuBar()->actions();
    // Exactly five entries in the menu bar; a sixth, or a missing one, stops the test before the
    // loop indexes past the table.
    ASSERT_EQ(5, bar.size());
    for (int i = 0; i < 5; ++i) {
        QMenu* menu = bar[i]->menu();
        ASSERT_NE(nullptr, menu);
        // Object names and titles are compared separately: "menuEdit" is titled "View".
        EXPECT_EQ(menus[i].object_name, menu->objectName());
        EXPECT_EQ(menus[i].title, menu->title());
        std::vector<std::string> names;
        for (QAction* action : menu->actions())
            names.push_back(action->objectName().toStdString());
        EXPECT_EQ(menus[i].actions, names) << menus[i].title;
    }
}

TEST_F(MainWindowTest, EachActionHasItsTextToolTipShortcutAndIcon)
{
    const struct {
        const char* name;
        const char* text;
        const char* tool_tip;  // null: none of its own
        const char* shortcut;
        bool icon;
    } actions[] = {
        {"actionExit", "Exit", nullptr, "", false},
        {"actionAbout", "About...", nullptr, "", false},
        {"actionZoom_In", "Zoom In", nullptr, "Ctrl+=", true},
        {"actionZoom_Out", "Zoom Out", nullptr, "Ctrl+-", true},
        {"actionZoom_to_Fit", "Zoom to Fit", nullptr, "Ctrl+F", true},
        {"actionClear", "New", "Clears all of the elements", "Shift+Del", true},
        {"actionRestart", "Restart", "Restarts the pipeline", "Ctrl+R", true},
        {"actionNew_View", "New View", nullptr, "", true},
        {"actionOrvane", "Orvane", "Orvane", "", true},
    };
    for (const auto& a : actions) {
        QAction* action = Action(a.name);
        ASSERT_NE(nullptr, action) << a.name;
        EXPECT_EQ(a.text, action->text()) << a.name;
        // Without a tool tip of its own, QAction::toolTip returns the action's text, so only
        // actions that set one are compared.
        if (a.tool_tip) {
            EXPECT_EQ(a.tool_tip, action->toolTip()) << a.name;
        }
        // An empty string gives an empty QKeySequence, so those actions must have no shortcut.
        EXPECT_EQ(QKeySequence(a.shortcut), action->shortcut()) << a.name;
        // The picture itself must load, not only the icon's file name.
        EXPECT_EQ(a.icon, !action->icon().pixmap(24, 24).isNull()) << a.name;
    }
}

TEST_F(MainWindowTest, ToolBarReadsEngineButtonsActionsCameraBarAndCpuGraph)
{
    std::vector<std::string> order;
    for (QAction* action : window_->findChild<QToolBar*>("toolBar")->actions()) {
        // A widget action is recorded by the class name of its widget and a separator as "|";
        // other actions by their object name.
        if (auto* widget_action = qobject_cast<QWidgetAction*>(action))
            order.push_back(widget_action->defaultWidget()->metaObject()->className());
        else if (action->isSeparator())
            order.push_back("|");
        else
            order.push_back(action->objectName().toStdString());
    }
    const std::vector<std::string> expected = {"EngineControlButtons",
                                               "actionZoom_In",
                                               "actionZoom_Out",
                                               "actionZoom_to_Fit",
                                               "|",
                                               "actionClear",
                                               "actionRestart",
                                               "actionNew_View",
                                               "actionOrvane",
                                               "CameraBar",
                                               "CpuGraph"};
    EXPECT_EQ(expected, order);
}

TEST_F(MainWindowTest, ZoomInAndOutScaleTheEditorBy115)
{
    // m11 and m22 are the horizontal and vertical scales: zoom in multiplies both by 1.15, and two
    // zoom-outs then leave the start divided by 1.15 (from 1 to 1.15, back to 1, then about
    // 0.8696).
    const double start = View().transform().m11();
    Action("actionZoom_In")->trigger();
    EXPECT_NEAR(start * 1.15, View().transform().m11(), 1e-9);
    EXPECT_NEAR(start * 1.15, View().transform().m22(), 1e-9);
    Action("actionZoom_Out")->trigger();
    Action("actionZoom_Out")->trigger();
    EXPECT_NEAR(start / 1.15, View().transform().m11(), 1e-9);
}

TEST_F(MainWindowTest, NewEmptiesTheElementTableAndTheEditor)
{
    testsupport::TempDir images;
    windowtest::BuildImagePipeline(Commander(), *window_->NodeEditor(),
                                   windowtest::WriteFixtureImage(images.Path()));
    // The fixture pipeline has two elements and one connection between them.
    ASSERT_EQ(2u, Commander().GetElementIds().size());
    ASSERT_EQ(2, windowtest::NodeCount(*window_->NodeEditor()));
    // A non-empty pipeline must bring the question; the Yes answer then empties both the table and
    // the editor.
    ASSERT_TRUE(NewAnswering(NewAnswer::kYes));
    EXPECT_TRUE(Commander().GetElementIds().empty());
    EXPECT_EQ(0, windowtest::NodeCount(*window_->NodeEditor()));
}

// One key (Shift+Del, beside Delete) would lose the session: the next close saves the
// empty pipeline over "default".
TEST_F(MainWindowTest, NewAsksFirstAndNoOrEscapeKeepEverything)
{
    testsupport::TempDir images;
    windowtest::BuildImagePipeline(Commander(), *window_->NodeEditor(),
                                   windowtest::WriteFixtureImage(images.Path()));
    // For both No and Escape, the elements, the connection and the nodes must all stay.
    for (NewAnswer answer : {NewAnswer::kNo, NewAnswer::kEscape}) {
        ASSERT_TRUE(NewAnswering(answer));
        EXPECT_EQ(2u, Commander().GetElementIds().size());
        EXPECT_EQ(1u, Commander().GetElementTable()->GetAllConnections().size());
        EXPECT_EQ(2, windowtest::NodeCount(*window_->NodeEditor()));
    }
    // Frames still passing after both answers show that the kept pipeline was not stopped.
    const long frames = windowtest::FramesPassed(Commander());
    EXPECT_TRUE(testsupport::WaitFor([&] { return windowtest::FramesPassed(Commander()) > frames + 2; }))
        << "the kept pipeline still runs";
    ASSERT_TRUE(NewAnswering(NewAnswer::kYes));
    EXPECT_TRUE(Commander().GetElementIds().empty());
    EXPECT_EQ(0, windowtest::NodeCount(*window_->NodeEditor()));
}

TEST_F(MainWindowTest, NewOnAnEmptyPipelineAsksNothing)
{
    // With nothing to lose, no question comes, so asked stays false.
    EXPECT_FALSE(NewAnswering(NewAnswer::kYes));
    EXPECT_TRUE(Commander().GetElementIds().empty());
}

// A source writes the frames of its last second on each tick; once New has taken it
// away, nothing did, and the last figure stayed. Counted in the window's one-second ticks
// and the bar's refreshes, however late a busy machine runs them.
TEST_F(MainWindowTest, FramesPerSecondFallsToZeroAtTheFirstTickAfterNewHasTakenTheSourceAway)
{
    testsupport::TempDir frames;
    // Three small frames of different colours, the first used as the reader's file path.
    for (int n = 1; n <= 3; ++n) {
        QImage image(32, 24, QImage::Format_RGB888);
        image.fill(QColor(10 * n, 0, 0));
        ASSERT_TRUE(image.save(QString::fromStdString(frames.Path() + "/f_" + std::to_string(n) + ".png")));
    }
    const std::string reader = Commander().MakeElement("Video Read", "");
    Commander().GetElement(reader)->settings.SetValue("_file_path", frames.Path() + "/f_1.png", "");
    Commander().ConnectElements(reader, Commander().MakeElement("Blur", ""));
    Commander().Start();
    window_->NodeEditor()->UpdateFromBackend();
    NumberDisplay* rate = window_->findChild<CameraBar*>()->FramesPerSecond();
    // Waits until the reader's rate is shown while it plays.
    ASSERT_TRUE(windowtest::WaitForGui([&] { return rate->NumberText() != "00"; }))
        << "the video's rate shows while it plays";

    ASSERT_TRUE(NewAnswering(NewAnswer::kYes));
    ASSERT_TRUE(Commander().GetElementIds().empty());
    // Seen after the window's and the bar's own handlers have run.
    QTimer* tick = nullptr;
    // The window's direct child timer with a one-second interval is taken as the tick; if several
    // have that interval, the last one found is used.
    for (QTimer* timer : window_->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (timer->interval() == 1000)
            tick = timer;
    QTimer* refresh =
        window_->findChild<CameraBar*>()->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(tick && refresh);
    bool ticked = false;
    std::string shown_after_tick;
    // The slots below are connected after the window's and the bar's own slots, so Qt calls them
    // after those on the same timeout; the context object also disconnects them before the locals
    // they capture go.
    QObject watchers;
    QObject::connect(tick, &QTimer::timeout, &watchers, [&] { ticked = true; });
    QObject::connect(refresh, &QTimer::timeout, &watchers, [&] {
        // Only the first refresh after a tick records the figure: a refresh that comes before any
        // tick records nothing.
        if (ticked && shown_after_tick.empty())
            shown_after_tick = rate->NumberText().toStdString();
    });
    ASSERT_TRUE(windowtest::WaitForGui([&] { return !shown_after_tick.empty(); }));
    EXPECT_EQ("00", shown_after_tick);
}

// Nodes spread wide: the view's fit used to count the hidden list of a drop-down box,
// leaving the left and top of the view empty and cutting off the lowest nodes.
TEST_F(MainWindowTest, ZoomToFitShowsEveryNodeCentredOnEveryPress)
{
    // Sized and shown so the view has a real viewport to fit into.
    window_->resize(1600, 1000);
    window_->show();
    BuildSpreadPipeline();
    // A second press on a view that is already fitted must show all nodes centred as well.
    for (int press = 1; press <= 2; ++press) {
        Action("actionZoom_to_Fit")->trigger();
        EXPECT_TRUE(NodesShownAndCentred(*window_->NodeEditor(), View())) << "press " << press;
    }
}

TEST_F(MainWindowTest, NewViewOpensFittedAndZoomToFitFitsItAgain)
{
    window_->resize(1600, 1000);
    window_->show();
    BuildSpreadPipeline();
    Action("actionNew_View")->trigger();
    CustomGraphicView* second = ShownSecondView();
    ASSERT_NE(nullptr, second);
    // The new view may fit only after it shows, so this waits; message() evaluates the check once
    // more to report its reason.
    EXPECT_TRUE(windowtest::WaitForGui([&] { return NodesShownAndCentred(*window_->NodeEditor(), *second); }))
        << NodesShownAndCentred(*window_->NodeEditor(), *second).message();

    // Its own window's Ctrl+F reaches the action.
    EXPECT_TRUE(second->window()->actions().contains(Action("actionZoom_to_Fit")));
    // Two zoom-ins on the second view alone break its fit, so the action's later fit is seen to
    // reach that view.
    second->ZoomIn();
    second->ZoomIn();
    ASSERT_FALSE(NodesShownAndCentred(*window_->NodeEditor(), *second));
    Action("actionZoom_to_Fit")->trigger();
    EXPECT_TRUE(NodesShownAndCentred(*window_->NodeEditor(), *second));
}

// While the start's fit follows the nodes, a placed node pulled the view to itself.
TEST_F(MainWindowTest, ADoubleClickPlacesTheNodeThereWithoutMovingTheView)
{
    window_->resize(1600, 1000);
    window_->show();
    // False if the window is not exposed within kExposedMs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), kExposedMs));
    // The start's follow, made to outlast any delay of a busy machine.
    View().FitSceneWhileItGrows(600000);
    // The node type a double-click places.
    hub_->GetSharedControl<NodeControls>("")->chosen_element_type.Set("Blur");
    // The transform and both scroll positions are taken before the click; all three must be
    // unchanged afterwards.
    const QTransform before = View().transform();
    const int h = View().horizontalScrollBar()->value();
    const int v = View().verticalScrollBar()->value();
    // Near the top of the view: the node's title lies above its origin.
    const QPoint at(300, 12);
    const QPoint global = View().viewport()->mapToGlobal(at);
    // The cursor is put at the same global point as the event, so either position gives the same
    // place.
    QCursor::setPos(global);
    NodalConnectorTop& editor = *window_->NodeEditor();
    // A view that follows the nodes fits when the scene tells it of a change.
    int changes = 0;
    QObject watcher;
    QObject::connect(editor.Scene(), &QGraphicsScene::changed, &watcher, [&changes] { ++changes; });
    // The event goes to the editor, so its position is the global point mapped into the editor's
    // coordinates.
    QMouseEvent twice(QEvent::MouseButtonDblClick, editor.mapFromGlobal(global), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &twice);
    windowtest::SettleEditor(editor);
    ASSERT_EQ(1, windowtest::NodeCount(editor));
    // Waits for at least one scene change, the moment at which a view that follows the nodes would
    // fit.
    ASSERT_TRUE(windowtest::WaitForGui([&changes] { return changes > 0; }));

    EXPECT_EQ(before, View().transform());
    EXPECT_EQ(h, View().horizontalScrollBar()->value());
    EXPECT_EQ(v, View().verticalScrollBar()->value());
    const QRect shown = View().mapFromScene(ShownExtent(editor.GetAllNodes().front())).boundingRect();
    const QRect outline =
        View().mapFromScene(editor.GetAllNodes().front()->sceneBoundingRect()).boundingRect();
    // The node's outline starts at the clicked point, within a pixel of rounding from
    // mapFromScene.
    EXPECT_NEAR(at.x(), outline.left(), 1);
    EXPECT_NEAR(at.y(), outline.top(), 1);
    // The click is only 12 pixels below the top; the node's title above its origin must still lie
    // inside the viewport.
    EXPECT_GE(shown.top(), 0) << "the whole node is below the top edge";
}

TEST_F(MainWindowTest, RestartStartsAStoppedPipelineAgain)
{
    testsupport::TempDir images;
    windowtest::BuildImagePipeline(Commander(), *window_->NodeEditor(),
                                   windowtest::WriteFixtureImage(images.Path()));
    ASSERT_TRUE(testsupport::WaitFor([&] { return windowtest::FramesPassed(Commander()) > 2; }));
    Commander().Stop();
    // Once stopped, the frame count must not move over 200 ms of events, so later growth comes
    // only from Restart.
    const long stopped = windowtest::FramesPassed(Commander());
    ProcessEventsFor(200);
    ASSERT_EQ(stopped, windowtest::FramesPassed(Commander()));

    Action("actionRestart")->trigger();
    EXPECT_TRUE(testsupport::WaitFor([&] { return windowtest::FramesPassed(Commander()) > stopped + 2; }));
    // A running pipeline restarts and keeps flowing.
    Action("actionRestart")->trigger();
    // Counted after the second Restart, so more frames show that a running pipeline keeps running
    // after it restarts.
    const long restarted = windowtest::FramesPassed(Commander());
    EXPECT_TRUE(testsupport::WaitFor([&] { return windowtest::FramesPassed(Commander()) > restarted + 2; }));
}

TEST_F(MainWindowTest, SideBarChangedPicksThePage)
{
    const struct {
        const char* button;
        int from;
        int page;
    } cases[] = {
        {"test", 0, 3},     {"Variables", 0, 2}, {"Python", 3, 3}, {"Python", 1, 1},    {"Elements", 2, 0},
        {"Settings", 3, 0}, {"", 1, 0},          {"Test", 3, 0},   {"variables", 2, 0},
    };
    for (const auto& c : cases) {
        window_->Pages()->setCurrentIndex(c.from);
        // Called by name through the meta-object, so SideBarChanged must be a slot or an invokable
        // method.
        QMetaObject::invokeMethod(window_.get(), "SideBarChanged", Q_ARG(QString, c.button));
        EXPECT_EQ(c.page, window_->Pages()->currentIndex()) << c.button << " from " << c.from;
    }
    // The side panel's own buttons reach it: each shows the node editor page.
    auto* side_panel = window_->findChild<SettingsWidgetTop*>();
    ASSERT_NE(nullptr, side_panel);
    // From page 3, each of these two side-panel buttons must lead to the editor page 0.
    for (const char* button : {"Settings", "Elements"}) {
        window_->Pages()->setCurrentIndex(3);
        QMetaObject::invokeMethod(side_panel, "SetWidgetShown", Q_ARG(QString, button));
        EXPECT_EQ(0, window_->Pages()->currentIndex()) << button;
    }
}

TEST_F(MainWindowTest, AboutShowsTheResourceAndGoesAway)
{
    QFile resource(":/Messages/About.txt");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(resource.readAll());
    QString shown;
    QPointer<QWidget> dialogue;
    // The dialogue runs modally inside the trigger; this timer fires during that modal loop, reads
    // the label and closes the dialogue, which ends the trigger.
    QTimer::singleShot(50, [&] {
        dialogue = QApplication::activeModalWidget();
        if (auto* about = qobject_cast<AboutDialogue*>(dialogue.data())) {
            shown = about->findChild<QLabel*>()->text();
            about->close();
        }
    });
    Action("actionAbout")->trigger();
    EXPECT_EQ(text, shown);
    ASSERT_FALSE(dialogue.isNull());
    EXPECT_EQ(window_.get(), dialogue->parentWidget());
    // The QPointer becomes null only once the dialogue is deleted, so delivering the pending
    // deferred deletes shows that closing it scheduled its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialogue.isNull());
}

TEST_F(MainWindowTest, ClosingWritesClosingThenTheDestructorSavesDefaultAndTheSettingsFiles)
{
    window_->show();
    window_->close();
    // The close writes the line exactly as spelled here, with its trailing space.
    EXPECT_TRUE(windowtest::LogViewText(*window_).contains("CLosing \n"));
    // Closing alone saves nothing: "default" and the settings files appear only when the window is
    // destroyed.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder_.OrvaneFolder() + "default.xml")));
    window_.reset();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder_.OrvaneFolder() + "default.xml")));
    for (const char* record : {"shared gui.txt", "node controls.txt"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder_.OrvaneFolder() + record))) << record;
    // The Qt settings file is written as well, in the scoped folder.
    EXPECT_TRUE(QFileInfo::exists(folder_.QtSettingsFile()));
}

TEST_F(MainWindowTest, SplitterPositionsSurviveASecondStart)
{
    window_->resize(1200, 800);
    ASSERT_TRUE(ShownAndLaidOut(*window_));
    const QList<int> before = window_->HorizontalSplitter()->sizes();
    ASSERT_EQ(2, before.size());
    // 150 pixels move from the second pane to the first, so the total width stays the same.
    window_->HorizontalSplitter()->setSizes({before[0] + 150, before[1] - 150});
    window_->VerticalSplitter()->setSizes({500, 177});
    const QList<int> sizes = window_->HorizontalSplitter()->sizes();
    ASSERT_NE(before, sizes);
    // The states are taken before the window goes, so what the next window restores can be
    // compared byte for byte.
    const QByteArray horizontal = window_->HorizontalSplitter()->saveState();
    const QByteArray vertical = window_->VerticalSplitter()->saveState();
    window_.reset();
    hub_->SetCommander(nullptr);

    hub_ = boost::make_shared<ControlAndStatus>();
    window_ = std::make_unique<MainWindow>(hub_);
    // The state is restored by the constructor, before the window has been shown.
    EXPECT_EQ(horizontal, window_->HorizontalSplitter()->saveState());
    EXPECT_EQ(vertical, window_->VerticalSplitter()->saveState());
    window_->resize(1200, 800);
    ASSERT_TRUE(ShownAndLaidOut(*window_));
    // Shown again at the same size, the panes take the same widths.
    EXPECT_EQ(sizes, window_->HorizontalSplitter()->sizes());
}

TEST_F(MainWindowTest, AClosedSessionComesBackAtTheNextStart)
{
    testsupport::TempDir images;
    const std::string image = windowtest::WriteFixtureImage(images.Path());
    windowtest::BuildImagePipeline(Commander(), *window_->NodeEditor(), image);
    // Destroying the window saves the session as "default"; the next window loads it.
    window_.reset();
    hub_->SetCommander(nullptr);

    hub_ = boost::make_shared<ControlAndStatus>();
    window_ = std::make_unique<MainWindow>(hub_);
    // Shown before settling, so the check covers rebuilds of the editor in a shown window.
    window_->show();  // a shown window must not hold the editor's rebuilds
    windowtest::SettleEditor(*window_->NodeEditor());
    ASSERT_FALSE(window_->NodeEditor()->HasQueuedWork());
    ASSERT_EQ(2u, Commander().GetElementIds().size());
    EXPECT_EQ(2, windowtest::NodeCount(*window_->NodeEditor()));
    EXPECT_EQ(1u, Commander().GetElementTable()->GetAllConnections().size());
    // The reader is the first element id, and it keeps the image path it was saved with.
    const std::string reader = Commander().GetElementIds().front();
    EXPECT_EQ(image, Commander().GetElement(reader)->settings.GetValueAsString("_file_path"));
    // It runs again, as it did when the window closed.
    EXPECT_TRUE(testsupport::WaitFor([&] { return windowtest::FramesPassed(Commander()) > 2; }));

    // 100 ms after start the view fits the nodes: it leaves scale 1.
    EXPECT_TRUE(windowtest::WaitForGui([this] { return View().transform().m11() != 1.0; }));
}

// A "default" the load refuses would be replaced by the empty pipeline at the next close. Each
// refused start keeps its own copy, under the first free name, and says why in one ERROR.
TEST_F(MainWindowTest, ARefusedDefaultIsMovedAsideLoggedOnceAndKeptThroughTheNextClose)
{
    // Five ways a "default" is refused, each with the ERROR text it must log.
    const struct {
        std::string contents;
        std::string error;
    } starts[] = {
        {"<top><Element id=\"Blur_0\" type=\"Blur\"></Elment></top>", "Not a pipeline file : default"},
        {"<!DOCTYPE XML>\n<top>\n  <Element id=\"Blur_0\" type=\"Blur\">\n    <Settings na",
         "Not a pipeline file : default"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<top/>",
         "Refused pipeline default : it declares the encoding \"ISO-8859-1\", and a pipeline file is UTF-8"},
        {"<!DOCTYPE top [<!ENTITY a \"b\">]>\n<top/>",
         "Refused pipeline default : its document type has declarations of its own"},
        {"<top><!--" + std::string(static_cast<std::size_t>(kMaxPipelineFileBytes), ' ') + "--></top>",
         "Could not read pipeline default : its file is larger than " +
             std::to_string(kMaxPipelineFileBytes) + " bytes, more than a load reads"},
    };
    const std::string path = folder_.OrvaneFolder() + "default.xml";
    std::vector<std::string> kept;
    for (const auto& start : starts) {
        SCOPED_TRACE(start.error);
        // The first copy is "default-unreadable.xml" and each later one gets the count of earlier
        // copies, giving "-1", "-2" and so on.
        const std::string number = kept.empty() ? "" : "-" + std::to_string(kept.size());
        kept.push_back(folder_.OrvaneFolder() + "default-unreadable" + number + ".xml");
        // The previous window is destroyed, and saves its "default", before the bad contents are
        // written, so the next window loads exactly these bytes.
        window_.reset();
        hub_->SetCommander(nullptr);
        std::ofstream(path) << start.contents;
        // Takes the log gathered so far, so that the single ERROR counted below belongs to this
        // start.
        Output2FILE::Drain();

        hub_ = boost::make_shared<ControlAndStatus>();
        window_ = std::make_unique<MainWindow>(hub_);
        windowtest::SettleEditor(*window_->NodeEditor());
        const QString log = windowtest::LogViewText(*window_);
        const QStringList errors = log.split('\n').filter("[ERROR]");
        // Exactly one ERROR line: the refusal must not be reported twice.
        ASSERT_EQ(1, errors.size()) << log.toStdString();
        EXPECT_TRUE(errors.front().endsWith(QString::fromStdString(start.error)))
            << errors.front().toStdString();
        EXPECT_TRUE(log.contains(QString::fromStdString("moved aside to " + kept.back() + "\n")))
            << log.toStdString();
        EXPECT_TRUE(Commander().GetElementIds().empty());
        EXPECT_EQ(0, windowtest::NodeCount(*window_->NodeEditor()));

        window_.reset();
        // Every earlier copy must still hold its own bytes; the close must neither overwrite nor
        // reuse it.
        for (std::size_t earlier = 0; earlier < kept.size(); ++earlier)
            EXPECT_TRUE(starts[earlier].contents == ReadFile(kept[earlier]))
                << "the close left copy " << earlier << " alone";
        // The close then saves a fresh "default" over the refused one.
        EXPECT_NE(std::string::npos, ReadFile(path).find("<top")) << "and saved \"default\"";
    }
}

TEST_F(MainWindowTest, AFailedSaveIsLoggedAndTheLaterShutdownStepsStillRun)
{
    testsupport::TempDir images;
    windowtest::BuildImagePipeline(Commander(), *window_->NodeEditor(),
                                   windowtest::WriteFixtureImage(images.Path()));
    // A folder where the pipeline file should go: the store cannot write it.
    std::filesystem::create_directories(folder_.OrvaneFolder() + "default.xml");
    // Drain returns the log written since the previous drain, so the search below sees only the
    // shutdown's lines.
    Output2FILE::Drain();
    window_.reset();
    EXPECT_NE(std::string::npos, Output2FILE::Drain().find("Could not save the pipeline \"default\""));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder_.OrvaneFolder() + "node controls.txt")));
    // The save failed, yet the commander's elements were still cleared afterwards.
    EXPECT_TRUE(Commander().GetElementIds().empty());  // the editor was cleared
}

TEST_F(MainWindowTest, AFailedSettingsFileIsAnErrorAndTheEditorIsStillCleared)
{
    testsupport::TempDir images;
    windowtest::BuildImagePipeline(Commander(), *window_->NodeEditor(),
                                   windowtest::WriteFixtureImage(images.Path()));
    // A folder where the settings file should go, so that this one write fails.
    std::filesystem::create_directories(folder_.OrvaneFolder() + "node controls.txt");
    Output2FILE::Drain();
    window_.reset();
    const std::string log = Output2FILE::Drain();
    EXPECT_NE(std::string::npos, log.find("[ERROR]"));
    EXPECT_NE(std::string::npos,
              log.find("Could not write the settings file " + folder_.OrvaneFolder() + "node controls.txt"));
    // The other settings file is still written after the failure.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder_.OrvaneFolder() + "shared gui.txt")));
    EXPECT_TRUE(Commander().GetElementIds().empty());
}

TEST_F(MainWindowTest, TheStartUpZoomIsCancelledWithTheWindow)
{
    window_.reset();
    hub_->SetCommander(nullptr);
    hub_ = boost::make_shared<ControlAndStatus>();
    window_ = std::make_unique<MainWindow>(hub_);
    // Destroyed at once, before its start-up timer could fire.
    window_.reset();
    // Past the window's 100 ms timer, started before this beat: one outliving the window
    // would touch freed memory here.
    ASSERT_TRUE(windowtest::WaitIntervals(std::chrono::milliseconds(100), 2));
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<MainWindow*>(widget), nullptr);
    // The hub keeps its commander link; the window cleared the commander's table.
    ASSERT_NE(hub_->GetCommander(), nullptr);
    EXPECT_TRUE(hub_->GetCommander()->GetElementIds().empty());
}

TEST(RunMainWindowTest, TheHubLetsTheCommanderGoOnceTheWindowHasClosed)
{
    windowtest::ScopedUserFolder folder;
    auto hub = boost::make_shared<ControlAndStatus>();
    // Fires inside RunMainWindow's event loop and closes every MainWindow, which ends the run.
    QTimer::singleShot(200, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(widget))
                widget->close();
    });
    // Once the log view has gone, std::cout writes to the real standard output again:
    // catch it in a file to see the commander's last words.
    const std::string output = folder.Home() + "/stdout.txt";
    std::fflush(stdout);
    // Standard output is duplicated to be restored later, and pointed at the file while the window
    // runs.
    const int saved_stdout = dup(STDOUT_FILENO);
    const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, STDOUT_FILENO);
    const int result = RunMainWindow(hub);
    // Both the C++ and the C buffers are flushed into the file before standard output is restored.
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved_stdout, STDOUT_FILENO);
    close(file);
    close(saved_stdout);

    EXPECT_EQ(0, result);
    // After the run the hub holds no commander, and the commander's destructor has written its
    // line.
    EXPECT_EQ(nullptr, hub->GetCommander());
    const std::string written = ReadFile(output);
    EXPECT_NE(std::string::npos, written.find("Destroyed Commander")) << written;
}

// The lines of the start come after the welcome text, so the last lines a person sees in the log
// view say why the editor is empty and where the refused files went.
TEST(RunMainWindowTest, TheStartsOwnLinesFollowTheWelcomeTextAndEndTheLogView)
{
    windowtest::ScopedUserFolder folder;
    const std::string orvane = folder.OrvaneFolder();
    std::filesystem::create_directories(orvane);
    // A "default" cut off in its first element, so the load refuses it.
    std::ofstream(orvane + "default.xml") << "<top><Element id=\"Blur_0\"";
    // A frame-rate settings file with a comment line of 1 << 20 (1048576) x characters after its
    // value; the checks below expect it to be moved aside as well.
    std::ofstream(orvane + "FrameRateSettings.txt")
        << "_global_frame_rate=12\n#" << std::string(1 << 20, 'x');
    auto hub = boost::make_shared<ControlAndStatus>();
    QString log;
    QString visible;
    // Runs once RunMainWindow's event loop starts, when the window exists.
    QTimer::singleShot(0, [&] {
        MainWindow* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            window = window ? window : qobject_cast<MainWindow*>(widget);
        windowtest::SettleEditor(*window->NodeEditor());
        // Waits until the moved-aside line is among the lines actually in view, not merely
        // somewhere in the log.
        windowtest::WaitForGui([&] {
            log = windowtest::LogViewText(*window);
            visible = VisibleLines(*window->findChild<LoggingWidget*>()->TextBox());
            return visible.contains("default-unreadable.xml");
        });
        window->close();
    });
    EXPECT_EQ(0, RunMainWindow(hub));

    const std::string welcome = WelcomeText();
    // The last line of the welcome text marks its end: rfind('\n') + 1 points just past the last
    // line end, or to 0 when there is none.
    const int welcome_end = log.indexOf(QString::fromStdString(welcome.substr(welcome.rfind('\n') + 1)));
    ASSERT_GE(welcome_end, 0) << log.toStdString();
    // Both moved-aside lines must come after the welcome text.
    EXPECT_GT(log.indexOf(QString::fromStdString("moved aside to " + orvane + "default-unreadable.xml")),
              welcome_end)
        << log.toStdString();
    EXPECT_GT(
        log.indexOf(QString::fromStdString("moved aside to " + orvane + "FrameRateSettings-unreadable.txt")),
        welcome_end)
        << log.toStdString();
    EXPECT_TRUE(visible.contains("default-unreadable.xml")) << visible.toStdString();
}

TEST_F(MainWindowTest, NewViewShowsTheEditorsSceneInAWindowOfItsOwn)
{
    window_->show();
    Action("actionNew_View")->trigger();
    CustomGraphicView* second = ShownSecondView();
    ASSERT_NE(nullptr, second);
    // The second view shows the very scene of the editor, not a copy of it.
    EXPECT_EQ(window_->NodeEditor()->Scene(), second->scene());
    // It is a top-level window of its own, not the main window.
    EXPECT_TRUE(second->window()->isWindow());
    EXPECT_NE(window_.get(), second->window());
}
