// Scenario scripts as text: words, quotes, comments, blocks, value paths and the mistakes that
// stop a script before the game starts.
#include <gtest/gtest.h>

#include <string>

#include "app/scenario/script.h"

namespace {

using scenario::CommandKind;
using scenario::Literal;
using scenario::ParseScript;
using scenario::ScriptError;
using scenario::ValuePath;

// Hands script text straight to the parsers and inspects what comes back, with no game running.
// ParseScript gives a tree: top-level commands in order, with block commands such as repeat and
// while holding their inner commands in body. The second test calls the parsers for paths,
// literals and key names on their own, and the third checks that a broken script throws a
// ScriptError with the right line and wording.
TEST(ScenarioScriptTest, ParsesCommandsBlocksQuotesAndComments) {
  // The text opens with a UTF-8 byte order mark, which must not stop the first line from being
  // read as a comment.
  const scenario::Script s = ParseScript(
      "\xEF\xBB\xBF# a comment line\n"
      "prefs roll 300\n"
      "host video fail\n"
      "open cell   # trailing comment\n"
      "\n"
      "  repeat 2\n"
      "    while H_Player.curGo.Stone.count > 0\n"
      "      key h\n"
      "    end\n"
      "  end\n"
      "click Item#2.bugBtn\n"
      "send onVideoComplete \"say \\\"hi\\\" \\\\ #not a comment\"\n"
      "expect count @Block == 576\n"
      "expect tip \"当前背包已满!\"\n"
      "approach /Cell/马桶\n"
      "lookdir 90 -89\n",
      "t.scn");
  // Sixteen lines give ten commands: the comment and the blank line give none, and the five lines
  // from repeat to its `end` count as one.
  ASSERT_EQ(s.commands.size(), 10u);
  EXPECT_EQ(s.commands[0].kind, CommandKind::Prefs);
  EXPECT_EQ(s.commands[0].text, "roll");
  EXPECT_EQ(s.commands[0].count, 300);
  EXPECT_EQ(s.commands[1].kind, CommandKind::HostVideo);
  EXPECT_EQ(s.commands[2].kind, CommandKind::Open);
  // The source text leaves out the trailing comment and the spaces before it.
  EXPECT_EQ(s.commands[2].source, "open cell");

  const scenario::Command& repeat = s.commands[3];
  EXPECT_EQ(repeat.kind, CommandKind::Repeat);
  // Comment and blank lines still count, so line numbers match what an editor shows.
  EXPECT_EQ(repeat.line, 6);
  ASSERT_EQ(repeat.body.size(), 1u);
  const scenario::Command& loop = repeat.body[0];
  EXPECT_EQ(loop.kind, CommandKind::While);
  EXPECT_EQ(loop.value.root, ValuePath::Root::Type);
  EXPECT_EQ(loop.value.name, "H_Player");
  EXPECT_EQ(loop.value.segments, (std::vector<std::string>{"curGo", "Stone", "count"}));
  EXPECT_EQ(loop.op, scenario::Op::Gt);
  ASSERT_EQ(loop.body.size(), 1u);
  EXPECT_EQ(loop.body[0].key, engine::KeyCode::H);

  EXPECT_EQ(s.commands[4].value.name, "Item");  // `#` inside a word counts a match
  EXPECT_EQ(s.commands[4].value.index, 2);
  EXPECT_EQ(s.commands[5].extra, "say \"hi\" \\ #not a comment");
  EXPECT_EQ(s.commands[6].value.root, ValuePath::Root::Count);
  EXPECT_EQ(s.commands[6].value.name, "Block");
  EXPECT_EQ(s.commands[7].kind, CommandKind::ExpectTip);
  EXPECT_EQ(s.commands[7].text, "当前背包已满!");
  EXPECT_EQ(s.commands[8].value.root, ValuePath::Root::ByPath);
  // The leading slash marks the kind of path and isn't kept in the name.
  EXPECT_EQ(s.commands[8].value.name, "Cell/马桶");
  EXPECT_DOUBLE_EQ(s.commands[8].number, 1.2);  // the default distance
  EXPECT_DOUBLE_EQ(s.commands[9].xyz[1], -89.0);
}

TEST(ScenarioScriptTest, ValuePathsAndLiterals) {
  struct Case {
    const char* text;
    ValuePath::Root root;
    const char* name;
    int index;
    std::size_t segments;
  };
  // The index is 1 when no # is given. Segments are only the parts after the root:
  // @Block#3.Stone.count has two, while a slash path stays whole in name and has none. For prefs
  // and acceleration the word after the dot is the name, not a segment.
  const Case cases[] = {
      {"scene", ValuePath::Root::Scene, "", 1, 0},
      {"prefs.Itme1", ValuePath::Root::Prefs, "Itme1", 1, 0},
      {"@Block#3.Stone.count", ValuePath::Root::Named, "Block", 3, 2},
      {"@土堆.active", ValuePath::Root::Named, "土堆", 1, 1},
      {"/Canvas/MainPanel/StartBtn", ValuePath::Root::ByPath, "Canvas/MainPanel/StartBtn", 1, 0},
      {"PlayerUi.timer.parent.active", ValuePath::Root::Type, "PlayerUi", 1, 3},
      {"acceleration.y", ValuePath::Root::Acceleration, "y", 1, 0},
  };
  for (const Case& c : cases) {
    const ValuePath p = scenario::ParseValuePath(c.text, 1);
    EXPECT_EQ(p.root, c.root) << c.text;
    EXPECT_EQ(p.name, c.name) << c.text;
    EXPECT_EQ(p.index, c.index) << c.text;
    EXPECT_EQ(p.segments.size(), c.segments) << c.text;
  }
  // Matches count from 1, so #0 is refused like #x. Empty parts between or after dots and slashes
  // are errors, and count needs an @ before the object name.
  for (const char* bad : {"@", "Item#0", "Item#x", "HollowGame..mound", "HollowGame.", "/", "/A//B",
                          "1Player", "prefs.", "count Block", "acceleration.w"}) {
    EXPECT_THROW(scenario::ParseValuePath(bad, 1), ScriptError) << bad;
  }

  // The result is optional and empty for a word that is no literal. That includes nan, which the C
  // library's number parsing would accept.
  const auto whole = scenario::ParseLiteral("-3", false);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->kind, Literal::Kind::Number);
  EXPECT_TRUE(whole->whole);
  EXPECT_FALSE(scenario::ParseLiteral("2.5", false)->whole);
  EXPECT_EQ(scenario::ParseLiteral("none", false)->kind, Literal::Kind::None);
  EXPECT_TRUE(scenario::ParseLiteral("true", false)->boolean);
  EXPECT_EQ(scenario::ParseLiteral("true", true)->kind, Literal::Kind::Text);  // "true" in quotes
  EXPECT_FALSE(scenario::ParseLiteral("yes", false));
  EXPECT_FALSE(scenario::ParseLiteral("nan", false));

  EXPECT_EQ(scenario::ParseKeyName("space"), engine::KeyCode::Space);
  EXPECT_EQ(scenario::ParseKeyName("Escape"), engine::KeyCode::Escape);
  EXPECT_EQ(scenario::ParseKeyName("F12"), engine::KeyCode::F12);
  // A digit means the key in the number row, not the one on the keypad.
  EXPECT_EQ(scenario::ParseKeyName("7"), engine::KeyCode::Alpha7);
  EXPECT_FALSE(scenario::ParseKeyName("F13"));
  EXPECT_FALSE(scenario::ParseKeyName("Hyper"));
}

TEST(ScenarioScriptTest, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"boot\nfram 3\n", 2, "unknown command \"fram\""},
      {"frames 3\n", 1, "needs the game"},
      {"boot\nseed 4\n", 2, "before `boot` or `open`"},
      {"boot\nopen cell\n", 2, "already started on line 1"},
      {"repeat 2\nboot\nend\n", 1, "needs the game"},
      {"open start\n", 1, "home or cell"},
      {"boot\nrepeat 3\nframes 1\n", 2, "has no `end`"},
      {"boot\nend\n", 2, "`end` without"},
      {"boot\nkey Hyper\n", 2, "unknown key \"Hyper\""},
      {"boot\nexpect scene = \"home\"\n", 2, "not a comparison"},
      {"boot\nexpect scene == home\n", 2, "not a number, true, false, none or a text"},
      {"boot\nsay \"open\n", 2, "not closed"},
      {"boot\nframes -1\n", 2, "whole number of 0 or more"},
      {"boot\nwait soon\n", 2, "not a number"},
      {"boot\nexpect @.x == 1\n", 2, "object name after @"},
      {"host video maybe\n", 1, "complete, fail, close or never"},
      {"boot\nframes 2 3\n", 2, "write frames N"},
  };
  for (const Case& c : cases) {
    // A script that parses reaches ADD_FAILURE, which records the row and lets the loop go on to
    // the others.
    try {
      ParseScript(c.text, "t.scn");
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << "\n"
                                                                       << e.what();
    }
  }
}

}  // namespace
