// The schedule search window over a real store and tag file, offscreen, opened from the schedule
// list's "Search": refusals, the match type and upper limit windows, Select adding to or
// replacing the selection, Unselect, stepping through the matches, and the "Selected" page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "modal_driver.h"
#include "schedule/ui/browse_schedule.h"
#include "schedule/ui/schedule_windows.h"
#include "schedule/ui/search_dialogs.h"
#include "schedule/ui/search_schedule.h"
#include "schedule_test_support.h"
#include "scripted_prompter.h"
#include "store/ui/form/record_fields.h"

namespace qv::test {
namespace {

// Answers the next modal window of type W from the event loop, as the user would; a window
// still to come (behind a question or a progress window) is waited for up to three seconds.
template <class W>
ModalAnswer whenShown(std::type_identity_t<std::function<void(W*)>> answer) {
    return whenModal<W>(answer, ModalOrder::AfterOthers);
}

class ScheduleSearch : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        windows = std::make_unique<ScheduleWindows>(
            ScheduleWindowParts{store, prompter, settings, clock, folder.path(), nullptr,
                                folder.file("POSITION.INI"), nullptr});
        windows->forms().searchSchedule = [this](QWidget* parent) {
            SearchSchedule(*windows, parent,
                           [this](const std::string& text) { failures.push_back(text); });
        };
        auto task = [&](const char* description, const char* category, Date date) {
            auto t = dailyTask(description, "Both", date, hm(9, 0));
            t.Category = category;
            return addTask(t);
        };
        alpha = task("Alpha report", "Work", ymd(2026, 12, 25));
        beta = task("Beta", "Work", ymd(2026, 12, 26));
        gamma = task("Gamma REPORT", "Home", ymd(2019, 12, 25));
        delta = task("Delta", "Home", ymd(2026, 1, 5));
    }
    void TearDown() override {
        if (list) delete list;
        StoreFixture::TearDown();
    }

    std::vector<std::int32_t> selectedPage() {
        if (!list) {
            list = windows->BrowseSchedule();
            list->setCurrentTab(BrowseScheduleWindow::Selected);
        }
        std::vector<std::int32_t> ids;
        for (int row = 0; row < list->model()->rows(); ++row)
            ids.push_back(list->model()->recordAt<ScheduleRecord>(row)->ID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Presses "Search" on the list's "Selected" page and, in the search window, lets `fill`
    // set the fields, then begins the search and answers the task question with `task`.
    void search(const std::function<void(SearchScheduleWindow&)>& fill, const QString& task,
                bool unselectOffered) {
        selectedPage();
        const auto answered =
            whenShown<SearchScheduleWindow>([=, this](SearchScheduleWindow* window) {
                fill(*window);
                const auto answered2 =
                    whenShown<SearchTaskWindow>([=, this](SearchTaskWindow* ask) {
                        EXPECT_EQ(ask->button("&Unselect") != nullptr, unselectOffered);
                        ASSERT_NE(ask->button("&Edit"), nullptr);
                        ask->button(task)->click();
                    });
                window->beginButton()->click();
                // A search that did not close the window (no match) ends here.
                if (window->isVisible()) window->reject();
            });
        ASSERT_TRUE(list->command("Search")->isEnabled());
        list->command("Search")->trigger();
    }
    static void setText(SearchScheduleWindow& w, const char* field, const QString& text) {
        if (auto* list = dynamic_cast<DropListField*>(w.field(field)))
            list->combo()->setEditText(text);
        else
            dynamic_cast<TextField*>(w.field(field))->edit()->setText(text);
        emit w.field(field)->accepted();  // the user has left the entry
    }

    ManualClock clock;
    ScriptedPrompter prompter;
    Settings settings;
    std::unique_ptr<ScheduleWindows> windows;
    BrowseScheduleWindow* list = nullptr;
    std::vector<std::string> failures;
    std::int32_t alpha = 0, beta = 0, gamma = 0, delta = 0;
};

TEST_F(ScheduleSearch, RefusalsMatchTypesAndUpperLimits) {
    SearchScheduleWindow window(*windows, nullptr);
    ASSERT_TRUE(window.openTables());
    window.show();
    EXPECT_EQ(window.searchTypeButton()->toolTip(), "Comparison Operator (Query Help)");
    EXPECT_EQ(window.tabs()->count(), 5);

    // Nothing set: refused, the window stays.
    prompter.expect(kButtonOk);
    window.beginButton()->click();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes().back().text, "You must specify at least one search field!");
    EXPECT_TRUE(window.isVisible());

    // No data field in focus.
    window.withinSelection()->setFocus();
    prompter.expect(kButtonOk);
    window.searchTypeButton()->click();
    EXPECT_EQ(prompter.boxes().back().text, "You must select a data field first!");

    // Filling a field in makes it "Equals"; the mark beside it says so.
    setText(window, "SCH:Description", "abc");
    EXPECT_EQ(window.matchType("SCH:Description"), kMatchEquals);
    EXPECT_EQ(window.matchMark("SCH:Description")->text(), "=");
    EXPECT_EQ(window.matchMark("SCH:Category")->text(), "");

    // The type window offers the kind's types with the current one chosen.
    dynamic_cast<TextField*>(window.field("SCH:Description"))->edit()->setFocus();
    const auto answered = whenShown<MatchTypeWindow>([](MatchTypeWindow* types) {
        EXPECT_EQ(types->windowTitle(), "Match Type for STRING Field");
        EXPECT_TRUE(types->typeButton(kMatchEquals)->isChecked());
        EXPECT_NE(types->typeButton(kMatchNotContains), nullptr);
        EXPECT_EQ(types->typeButton(kMatchSameMonth), nullptr);
        EXPECT_EQ(types->cancelButton()->text(), "Cancel");
        types->typeButton(kMatchContains)->click();
        types->beginButton()->click();
    });
    window.searchTypeButton()->click();
    EXPECT_EQ(window.matchType("SCH:Description"), kMatchContains);
    EXPECT_EQ(window.matchMark("SCH:Description")->toolTip(), "Contains this");

    // A range asks for its upper limit; what the field cannot hold is not taken.
    auto* every = dynamic_cast<NumberField*>(window.field("SCH:Every"));
    every->edit()->setText("2");
    every->edit()->setFocus();
    const auto answered2 = whenShown<MatchTypeWindow>([this](MatchTypeWindow* types) {
        EXPECT_EQ(types->windowTitle(), "Match Type for NUMBER Field");
        EXPECT_EQ(types->typeButton(kMatchBeginsWith), nullptr);
        types->typeButton(kMatchInsideRange)->click();
        // Asked once this window has closed.
        whenShown<UpperLimitWindow>([](UpperLimitWindow* limit) {
            EXPECT_EQ(limit->windowTitle(), "Enter Upper Limit");
            EXPECT_EQ(limit->lowerEdit()->text(), "2");
            EXPECT_TRUE(limit->lowerEdit()->isReadOnly());
            EXPECT_EQ(limit->upperEdit()->maxLength(), 20);
            limit->upperEdit()->setText("lots");
            limit->okButton()->click();
            EXPECT_TRUE(limit->isVisible());
            limit->upperEdit()->setText("4");
            limit->okButton()->click();
        }).detach();
        types->beginButton()->click();
    });
    window.searchTypeButton()->click();
    EXPECT_EQ(window.matchType("SCH:Every"), kMatchInsideRange);
    EXPECT_EQ(window.matchMark("SCH:Every")->text(), QString::fromUtf8("range \xe2\x80\xa6 4"));

    // Cancel keeps the type as it was.
    const auto answered4 = whenShown<MatchTypeWindow>([](MatchTypeWindow* types) {
        EXPECT_EQ(types->windowTitle(), "Match Type for NUMBER Field");
        EXPECT_TRUE(types->typeButton(kMatchInsideRange)->isChecked());
        types->typeButton(kMatchIgnore)->click();
        types->cancelButton()->click();
    });
    window.searchTypeButton()->click();
    EXPECT_EQ(window.matchType("SCH:Every"), kMatchInsideRange);

    // The date kind offers the calendar types.
    auto* date = dynamic_cast<DateField*>(window.field("SCH:Date"));
    date->edit()->setFocus();
    const auto answered5 = whenShown<MatchTypeWindow>([](MatchTypeWindow* types) {
        EXPECT_EQ(types->windowTitle(), "Match Type for DATE Field");
        EXPECT_NE(types->typeButton(kMatchSameMonthDay), nullptr);
        EXPECT_EQ(types->typeButton(kMatchContains), nullptr);
        types->cancelButton()->click();
    });
    window.searchTypeButton()->click();
    EXPECT_TRUE(prompter.allAnswersUsed());
    window.reject();
}

TEST_F(ScheduleSearch, SelectAddsOrReplacesAndTheSelectedPageShowsExactlyTheMarked) {
    EXPECT_TRUE(selectedPage().empty());
    // Nothing is selected yet: no "&Unselect", and no question about old selections.
    search([](SearchScheduleWindow& w) { setText(w, "SCH:Category", "work"); }, "&Select", false);
    EXPECT_EQ(selectedPage(), (std::vector<std::int32_t>{alpha, beta}));

    // "Clear old selections first?" No: the new matches join the selection.
    prompter.expect(kButtonNo);
    search(
        [](SearchScheduleWindow& w) {
            auto* date = dynamic_cast<DateField*>(w.field("SCH:Date"));
            date->setShownValue(ymd(2001, 12, 25));
            w.setMatchType("SCH:Date", kMatchSameMonthDay);
        },
        "&Select", true);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Clear old selections first?");
    EXPECT_EQ(prompter.boxes()[0].buttons, kButtonYes | kButtonNo);
    EXPECT_EQ(prompter.boxes()[0].defaultButton, kButtonNo);
    EXPECT_EQ(selectedPage(), (std::vector<std::int32_t>{alpha, beta, gamma}));

    // Unselect the reports among them.
    search(
        [](SearchScheduleWindow& w) {
            setText(w, "SCH:Description", "report");
            w.setMatchType("SCH:Description", kMatchContains);
        },
        "&Unselect", true);
    EXPECT_EQ(selectedPage(), (std::vector<std::int32_t>{beta}));

    // Yes: the selection is replaced.
    prompter.clear();
    prompter.expect(kButtonYes);
    search([](SearchScheduleWindow& w) { setText(w, "SCH:Category", "HOME"); }, "&Select", true);
    EXPECT_EQ(selectedPage(), (std::vector<std::int32_t>{gamma, delta}));

    // No match at all: said, and the selection stays.
    prompter.clear();
    prompter.expect(kButtonOk);
    search([](SearchScheduleWindow& w) { setText(w, "SCH:Category", "Nowhere"); }, "&Unselect",
           true);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "There are no matching records!");
    EXPECT_EQ(selectedPage(), (std::vector<std::int32_t>{gamma, delta}));
    EXPECT_TRUE(failures.empty());
}

TEST_F(ScheduleSearch, EditStepsThroughTheMatchesWithinTheSelection) {
    std::vector<std::int32_t> edited;
    windows->forms().updateSchedule = [&](const ScheduleTaskRequest& request, QWidget*) {
        EXPECT_EQ(request.action, RecordAction::Change);
        edited.push_back(request.taskId);
        return request.taskId;
    };
    search([](SearchScheduleWindow& w) { setText(w, "SCH:Category", "work"); }, "&Select", false);
    ASSERT_EQ(selectedPage(), (std::vector<std::int32_t>{alpha, beta}));

    // Every task dated in December, but only among the selected ones.
    std::vector<QString> shown;
    prompter.expect(kButtonOk);
    search(
        [&](SearchScheduleWindow& w) {
            ASSERT_TRUE(w.withinSelection()->isEnabled());
            w.withinSelection()->setChecked(true);
            dynamic_cast<DateField*>(w.field("SCH:Date"))->setShownValue(ymd(2026, 12, 1));
            w.setMatchType("SCH:Date", kMatchSameMonth);
            // Shown once the search begins, after this returns.
            whenShown<MatchFoundWindow>([&](MatchFoundWindow* found) {
                shown.push_back(found->summary()->text());
                found->editButton()->click();
                // Shown once this one has closed.
                whenShown<MatchFoundWindow>([&](MatchFoundWindow* second) {
                    shown.push_back(second->summary()->text());
                    second->findNextButton()->click();
                }).detach();
                found->findNextButton()->click();
            }).detach();
        },
        "&Edit", true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].contains("Alpha report"));
    EXPECT_TRUE(shown[1].contains("Beta"));
    EXPECT_EQ(edited, std::vector<std::int32_t>{alpha});
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "There are no more matching records!");
    // Editing changes no selection.
    EXPECT_EQ(selectedPage(), (std::vector<std::int32_t>{alpha, beta}));
}

}  // namespace
}  // namespace qv::test
