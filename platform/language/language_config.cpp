/*
 * Holds the two-language table and the one search over it. A translation takes two steps: FindRow
 * locates a text in one language's column, then LanguageManager reads the wanted column of the
 * same row. Row order is part of the behaviour, since the lowest matching row wins, so a new row
 * placed above an equal text takes over its lookups. kRows has to grow with the table: a surplus
 * row does not compile, while a shortfall compiles and leaves empty cells at the end. The cells
 * are views of string literals, so they stay valid for the whole run.
 */
#include "platform/language/language_config.h"

// Interface vocabulary: player types, room difficulties, scores, this game's own screens,
// weapons, hair styles and hats.
const std::array<LanguageConfig::Row, LanguageConfig::kRows> LanguageConfig::languageArray{{
    // 0: player types
    {"1.0", "树叶伪装", "Leaf camouflage"},  // 0
    {"1.0", "玩家", "Player"},
    {"1.0", "猎人", "Hunter"},
    {"1.0", "躲藏者", "Hider"},
    {"1.0", "观战者", "Spectator"},
    {"1.0", "电脑玩家", "Bot"},
    {"1.0", "房主", "Host"},
    // 7: room difficulties
    {"1.0", "简单", "Easy Room"},
    {"1.0", "简单", "Easy Room 2"},
    {"1.0", "普通", "Normal Room"},
    {"1.0", "困难", "Hard Room"},  // 10
    {"1.0", "地狱", "Hell Room"},
    {"1.0", "房间", "Room"},
    {"1.0", "创建房间", "Create Room"},
    {"1.0", "加入房间", "Join Room"},
    {"1.0", "快速开始", "Quick Start"},
    // 16: scores and the pause screen
    {"1.0", "分数", "Score"},
    {"1.0", "最高分", "Best Score"},
    {"1.0", "总分", "Total Score"},
    {"1.0", "得分", "Points"},
    {"1.0", "排行榜", "Leaderboard"},  // 20
    {"1.0", "胜利", "VICTORY"},
    {"1.0", "失败", "DEFEAT"},
    {"1.0", "时间", "Time"},
    {"1.0", "继续", "CONTINUE"},
    {"1.0", "暂停", "PAUSE"},
    {"1.0", "重新开始", "RESTART"},
    {"1.0", "返回", "BACK"},
    {"1.0", "升级", "LEVEL UP"},
    {"1.0", "BG", "加载"},
    // 30: the home screen and settings
    {"1.0", "开始游戏", "Start Game"},  // 30
    {"1.0", "设置", "Settings"},
    {"1.0", "关闭音效", "Sound Off"},
    {"1.0", "关闭音乐", "Music Off"},
    {"1.0", "挖地道越狱", "Dig Your Way Out"},
    // 35: the cell: buttons, bargaining and the shovel shop
    {"1.0", "呼叫狱警", "Call Guard"},
    {"1.0", "扩充背包", "Bigger Bag"},
    {"1.0", "商店", "Shop"},
    {"1.0", "交互", "Use"},
    {"1.0", "冲马桶", "Flush"},
    {"1.0", "挖掘", "Dig"},  // 40
    {"1.0", "上升", "Rise"},
    {"1.0", "和狱警谈价", "Bargain with the Guard"},
    {"1.0", "出售", "Sell"},
    {"1.0", "离开", "Leave"},
    {"1.0", "铲子商店", "Shovel Shop"},
    {"1.0", "木铲", "Wooden Shovel"},
    {"1.0", "铁铲", "Iron Shovel"},
    {"1.0", "钢铲", "Steel Shovel"},
    {"1.0", "金铲", "Gold Shovel"},
    {"1.0", "购买", "Buy"},  // 50
    {"1.0", "装备", "Equip"},
    {"1.0", "已装备", "Equipped"},
    {"1.0", "确定", "OK"},
    {"1.0", "取消", "Cancel"},
    {"1.0", "关闭", "Close"},
    // 56: weapons
    {"1.0", "手枪", "Pistol"},
    {"1.0", "平底锅", "Pan"},
    {"1.0", "步枪", "Rifle"},
    {"1.0", "霰弹枪", "Shotgun"},
    {"1.0", "狙击枪", "Sniper"},  // 60
    {"1.0", "冲锋枪", "SMG"},
    {"1.0", "火箭筒", "Bazooka"},
    {"1.0", "弓箭", "Bow"},
    {"1.0", "匕首", "Knife"},
    {"1.0", "棒球棍", "Bat"},
    {"1.0", "斧头", "Axe"},
    {"1.0", "锤子", "Hammer"},
    {"1.0", "武士刀", "Katana"},
    {"1.0", "水枪", "Water Gun"},
    {"1.0", "雪球", "Snowball"},  // 70
    {"1.0", "手雷", "Grenade"},
    {"1.0", "激光枪", "Laser Gun"},
    {"1.0", "弹弓", "Slingshot"},
    {"1.0", "长矛", "Spear"},
    {"1.0", "铁锹", "Spade"},
    {"1.0", "扳手", "Wrench"},
    {"1.0", "鱼竿", "Fishing Rod"},
    {"1.0", "雨伞", "Umbrella"},
    {"1.0", "拳头", "Fist"},
    // 80: hair styles
    {"1.0", "短发", "Short Hair"},  // 80
    {"1.0", "长发", "Long Hair"},
    {"1.0", "卷发", "Curly Hair"},
    {"1.0", "光头", "Bald"},
    {"1.0", "马尾", "Ponytail"},
    {"1.0", "双马尾", "Twin Tails"},
    {"1.0", "莫西干", "Mohawk"},
    {"1.0", "爆炸头", "Afro"},
    {"1.0", "寸头", "Buzz Cut"},
    {"1.0", "刘海", "Bangs"},
    {"1.0", "丸子头", "Bun"},  // 90
    {"1.0", "辫子", "Braids"},
    {"1.0", "脏辫", "Dreadlocks"},
    {"1.0", "背头", "Slicked Back"},
    {"1.0", "中分", "Middle Part"},
    {"1.0", "侧分", "Side Part"},
    {"1.0", "波波头", "Bob"},
    {"1.0", "飞机头", "Pompadour"},
    {"1.0", "海盗头", "Pirate"},
    {"1.0", "朋克头", "Punk"},
    {"1.0", "武士头", "Samurai"},  // 100
    {"1.0", "精灵头", "Elf"},
    {"1.0", "公主头", "Princess"},
    {"1.0", "蘑菇头", "Mushroom"},
    {"1.0", "刺猬头", "Spiky"},
    {"1.0", "大波浪", "Waves"},
    {"1.0", "狼尾", "Wolf Cut"},
    {"1.0", "齐耳短发", "Pixie"},
    // 108: hats (108 is the first "None")
    {"1.0", "无", "None"},
    {"1.0", "海盗帽", "Pirate"},
    {"1.0", "牛仔帽", "Cowboy"},  // 110
    {"1.0", "礼帽", "Top Hat"},
    {"1.0", "棒球帽", "Cap"},
    {"1.0", "厨师帽", "Chef"},
    {"1.0", "皇冠", "Crown"},
    {"1.0", "头盔", "Helmet"},
    {"1.0", "圣诞帽", "Santa Hat"},
    {"1.0", "巫师帽", "Wizard Hat"},
    {"1.0", "贝雷帽", "Beret"},
    {"1.0", "毛线帽", "Beanie"},
    {"1.0", "草帽", "Straw Hat"},  // 120
    {"1.0", "警帽", "Police"},
    {"1.0", "消防帽", "Firefighter"},
    {"1.0", "安全帽", "Hard Hat"},
    {"1.0", "兔耳", "Bunny"},
    {"1.0", "猫耳", "Cat Ears"},
    {"1.0", "派对帽", "Party Hat"},
    {"1.0", "锅盖帽", "Pan"},
    {"1.0", "耳机", "Headphones"},
    {"1.0", "渔夫帽", "Bucket Hat"},
    {"1.0", "头巾", "Bandana"},  // 130
    {"1.0", "光环", "Halo"},
    {"1.0", "武士盔", "Samurai"},
    {"1.0", "空", "None"},
    // 134: shop skins that reuse English names, and more "None" rows
    {"1.0", "左轮手枪", "Pistol"},
    {"1.0", "小刀", "Knife"},
    {"1.0", "厨师", "Chef"},
    {"1.0", "警察", "Police"},
    {"1.0", "牛仔", "Cowboy"},
    {"1.0", "兔子", "Bunny"},
    {"1.0", "没有", "None"},  // 140
    {"1.0", "无装备", "None"},
    // 142: more interface words
    {"1.0", "金币", "Coins"},
    {"1.0", "钻石", "Diamonds"},
    {"1.0", "奖励", "Reward"},
    {"1.0", "免费", "Free"},
    {"1.0", "看视频", "Watch Video"},
    {"1.0", "等级", "Level"},
    {"1.0", "第一名", "1st Place"},
    {"1.0", "第二名", "2nd Place"},
    {"1.0", "谈判几率", "Deal Chance"},  // 150
    {"1.0", "排名", "Rank"},
    {"1.0", "新手引导", "Tutorial"},
    {"1.0", "背包已满", "Bag Full"},
    {"1.0", "体力", "Energy"},
    // 155: the cell's messages: refusal tips, deal results, the countdown, the HUD's labels
    {"1.0", "当前没有可以出售的物品!", "You have nothing the guard would buy!"},  // 155
    {"1.0", "当前已手捧沙土!", "Your hands are already full of dirt!"},
    {"1.0", "当前没有沙土!", "You carry no dirt!"},
    {"1.0", "当前能量不足!", "Not enough energy to dig!"},
    {"1.0", "当前背包已满!", "Your bag is full!"},
    {"1.0", "当前没有收集到任何物品!", "You have not collected anything yet!"},  // 160
    {"1.0", "当前卷纸数量不足!", "Not enough paper rolls!"},
    {"1.0", "当前没有可以贩卖的物品!", "You have nothing to sell!"},
    {"1.0", "<color=#00ff00ff>成功</color>", "<color=#00ff00ff>Deal!</color>"},
    {"1.0", "<color=#ff0000ff>失败</color>", "<color=#ff0000ff>No deal</color>"},
    {"1.0", "狱警巡查", "Guard inspects in"},  // 165
    {"1.0", "背包", "Bag"},
    {"1.0", "卷纸", "Rolls"},
    {"1.0", "每块挖掘次数", "strokes per block"},
    {"1.0", "暂停中", "Paused"},
    {"1.0", "回到主页", "Quit to Home"},  // 170
    {"1.0", "退出游戏", "Quit Game"},
    {"1.0", "跳过引导 (Enter)", "Skip Guide (Enter)"},
    {"1.0", "你被狱警抓住了!", "Caught by the guard!"},
    {"1.0", "狱警看见了土堆。",
     "He saw the dirt pile: flush it all down the toilet first."},  // 174
    {"1.0", "地毯没有铺平。", "The rug was rolled up: lay it flat over the hole first."},
    {"1.0", "你不在牢房里。", "You were outside the cell: be on the cell floor when he comes."},
    // 177: the first visit's guide
    {"1.0", "卷起地毯：看着地毯按 I。", "Roll up the rug: look at it and press I."},
    {"1.0", "挖地：看着一块地板按 H，直到它碎掉。",
     "Dig: look at a floor block and press H until it breaks."},
    {"1.0", "把土倒进马桶：在土堆上按 I，再在马桶上按 I，直到土堆没了。",
     "Carry the dirt to the toilet: I at the pile, then I at the toilet, until the pile is gone."},
    {"1.0", "收集埋着的东西：看着它按 I。",
     "Collect what is buried: look at it and press I."},  // 180
    {"1.0", "呼叫狱警前先铺平地毯 (I)，再按 C 呼叫。",
     "Lay the rug flat (I) before you call the guard with C: he must not see the hole."},
    {"1.0", "倒计时结束时要待在牢房里，否则会被抓。",
     "When the countdown ends, be inside the cell, or he catches you."},
    // 183: the desktop's settings
    {"1.0", "音乐", "Music"},
    {"1.0", "音效", "Sound"},
    {"1.0", "音乐音量", "Music volume"},  // 185
    {"1.0", "音效音量", "Effect volume"},
    {"1.0", "鼠标灵敏度", "Mouse sensitivity"},
    {"1.0", "反转Y轴", "Invert Y"},
    {"1.0", "全屏", "Full screen"},
    {"1.0", "开", "On"},  // 190
    {"1.0", "关", "Off"},
    {"1.0", "画质", "Graphics quality"},
    {"1.0", "低", "Low"},
    {"1.0", "中", "Medium"},  // 195
    {"1.0", "高", "High"},
    {"1.0", "前进", "Forward"},
    {"1.0", "后退", "Back"},
    {"1.0", "左移", "Left"},
    {"1.0", "右移", "Right"},  // 200
    {"1.0", "跳跃", "Jump"},
    {"1.0", "奔跑", "Sprint"},
    {"1.0", "更改", "Change"},
    {"1.0", "请按一个键…", "Press a key…"},
}};

// Scans downward from row 0 and returns the index of the first row whose cell equals the text.
// Repeated English names make the direction of a lookup matter. "Pistol" stops at row 56 and leads
// to "手枪", so row 134, "左轮手枪", is found only from its Chinese side. In the same way "None" stops
// at row 108, before rows 133, 140 and 141, and "Pan" stops at the weapon in row 57, before the
// hat in row 127. Going from Chinese to English, those later rows are found by their own distinct
// texts.
int LanguageConfig::FindRow(std::string_view text, int column) {
  // Column 0 exists but holds "1.0" in every row, so a search there for "1.0" would answer row 0
  // and the caller would show "Leaf camouflage" for it. Any other number would index past the
  // three cells of a row, which std::array's operator[] does not check; a negative one would
  // become a huge index through the cast below. Refusing such columns with -1 makes a bad column
  // look like a text that was not found.
  if (column != kChinese && column != kEnglish) return -1;
  // A text the table lacks costs all 204 comparisons. getLanguageText scans once per call, so
  // translating a subtree scans once per label, and Shown scans once per call when the running
  // language is English.
  for (std::size_t i = 0; i < kRows; ++i) {
    // The comparison is byte for byte, with no trimming and no folding of case. "BACK" is row 27
    // and "Back" is row 197, two separate entries. Markup and punctuation count as well: row 163
    // is found only with its colour tags, not by the bare "成功" inside them, and a message ending
    // in "!" is missed when the caller leaves that mark out. Changing a cell therefore means
    // changing the scene label or the string in code that looks it up.
    if (languageArray[i][static_cast<std::size_t>(column)] == text) return static_cast<int>(i);
  }
  // Row 0 is a real answer, so absence needs a negative value. Shown and getLanguageText test for
  // it before indexing and hand back the text they were given, which leaves an unknown label
  // unchanged instead of blank.
  return -1;
}
