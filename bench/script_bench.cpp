// The script work of one update tick, in the engine and in Lua 5.4:
//  (a) Tick: the 21 SetLine calls with typical tag values, Run of the default script, and
//      the reading of Tray, Status and Status2 as the update cycle reads them;
//  (b) LuaTick: the 21 tag values set as globals and a precompiled chunk that does what
//      the default script does, then the same three results read;
//  (c) AddScript: loading the default script into a cleared engine.
// Each reports the heap allocations per iteration (counter "allocs").
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "script/math_parser.h"
#include "script/script_cycle.h"
#include "script/test_report.h"

namespace {

// Counts every call of the replacing operator new below, from the engine and from this file alike.
// Each benchmark reads it before and after its timed loop.
std::atomic<long> gAllocations{0};

}  // namespace

// A request for 0 bytes asks malloc for 1, so the result is still a distinct non-null block. The
// count is taken before the attempt, so a failed request that throws bad_alloc is counted too.
void* operator new(size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

// Both plain and sized delete are replaced so that every block from the malloc-based new above
// goes back through free.
void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, size_t) noexcept {
  std::free(block);
}

namespace {

// A normal album track, as the player side hands it over.
std::vector<Text> TypicalTags() {
  // Starts with kTagCount empty values indexed by TagIndex; any row not set here stays empty.
  std::vector<Text> tags(kTagCount);
  tags[TagIndex("Artist")] = "Queen";
  tags[TagIndex("Title")] = "Bohemian Rhapsody";
  tags[TagIndex("Album")] = "A Night at the Opera";
  tags[TagIndex("Track")] = "11";
  tags[TagIndex("Year")] = "1975";
  tags[TagIndex("Genre")] = "Rock";
  tags[TagIndex("Copy")] = "Queen - Bohemian Rhapsody";
  tags[TagIndex("File")] = "11 Bohemian Rhapsody";
  tags[TagIndex("PlayState")] = "[PLAY]";
  tags[TagIndex("ListPos")] = "3";
  tags[TagIndex("Lenght")] = "05:55";
  tags[TagIndex("Bitrate")] = "320";
  tags[TagIndex("SysTime")] = "21:40";
  tags[TagIndex("Status2")] = "%Status2";
  tags[TagIndex("Status")] = "%Status";
  tags[TagIndex("Samplerate")] = "44";
  tags[TagIndex("Channels")] = "2";
  tags[TagIndex("Dir1")] = "A Night at the Opera";
  tags[TagIndex("Dir2")] = "Queen";
  tags[TagIndex("Path")] = "C:\\Music\\Queen\\A Night at the Opera\\11 Bohemian Rhapsody.mp3";
  return tags;
}

// Kept outside the timed loops so the last iteration's Status2 can label the run.
struct TTexts {
  Text Tray;
  Text Status;
  Text Status2;
};

void Tick(benchmark::State& state) {
  const std::vector<Text> tags = TypicalTags();
  TMathParser engine;
  for (int32_t row = 0; row < kTagCount; ++row) engine.AddLine(TagLine(row, ""));
  engine.AddScript(DefaultScript());
  TTexts texts;
  // Read after the engine is built and the script added, so only the allocations of the timed
  // iterations count.
  long before = gAllocations.load();
  for (auto _ : state) {
    for (int32_t row = 0; row < kTagCount; ++row) engine.SetLine(TagLine(row, tags[row]), row);
    engine.Run();
    texts.Tray = ExpandLineBreaks(VariableText(engine, "Tray"));
    texts.Status = ExpandLineBreaks(VariableText(engine, "Status"));
    texts.Status2 = ExpandLineBreaks(VariableText(engine, "Status2"));
    benchmark::DoNotOptimize(texts);
  }
  // Allocations per iteration: 4200 allocations over 100 iterations give 42.
  state.counters["allocs"] = double(gAllocations.load() - before) / double(state.iterations());
  state.SetLabel(texts.Status2);
}
BENCHMARK(Tick);

// The default script in Lua, written as a Lua user would write it.
const char kLuaScript[] = R"lua(
local BlackList = {}
for _, word in ipairs({"error", "no title", "no artist", "дорожка", "track", "трек", "empty",
    "неизвестный", "неизвестный исполнитель", "unknown artist", "unknown album",
    "аудио трек", "неизвестный диск", ""}) do
  BlackList[word] = true
end
local function clean(text)
  return string.lower((text:gsub("[%d%.,#№:;]", "")):match("^%s*(.-)%s*$"))
end
local function pick(tag, fallback)
  if BlackList[clean(tag)] then return fallback end
  return tag
end
local Dir1 = pick(TAGDir1, "")
local Dir2 = pick(TAGDir2, "")
local File = pick(TAGFile, "")
local Artist = pick(TAGArtist, Dir2)
local Album = pick(TAGAlbum, Dir1)
local Title = pick(TAGTitle, File)
local t = (Album .. Artist == "") and TAGCopy or TAGTitle
Status2 = (Artist == "" and "" or Artist .. " - ") .. (Album == "" and "" or Album .. " - ") .. t
Status2 = TAGCopy
Status2 = TAGListPos .. ". " .. Status2 .. " [" .. TAGLenght .. "]"
Tray = "File: " .. TAGPath .. (Artist == "" and "" or "\\nArtist: " .. Artist) ..
    (Album == "" and "" or "\\nAlbum: " .. Album) .. (Title == "" and "" or "\\nTitle: " .. Title)
Status = TAGStatus .. " winamp: "
Status = (Status:gsub("_", " "))
Status2 = (Status2:gsub("_", " "))
Tray = (Tray:gsub("_", " "))
)lua";

// Lua allocates through LuaAllocate with realloc and never calls operator new, so its allocations
// are counted here and added to gAllocations.
std::atomic<long> gLuaAllocations{0};

// Follows Lua's allocator contract: a new size of 0 frees the block and returns null, while
// anything else goes to realloc. That covers a fresh block (null block) and each grow or shrink,
// and every such call counts as one allocation; frees are not counted.
void* LuaAllocate(void*, void* block, size_t, size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  gLuaAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::realloc(block, size);
}

Text LuaGlobal(lua_State* lua, const char* name) {
  lua_getglobal(lua, name);
  size_t length = 0;
  // lua_tolstring gives null for a global that is neither string nor number, which yields an empty
  // Text. The length keeps any embedded NUL.
  const char* text = lua_tolstring(lua, -1, &length);
  Text result = text ? Text(text, length) : Text();
  // The pop keeps the stack balanced across the three reads of each iteration.
  lua_pop(lua, 1);
  return result;
}

void LuaTick(benchmark::State& state) {
  const std::vector<Text> tags = TypicalTags();
  std::vector<Text> names;
  for (int32_t row = 0; row < kTagCount; ++row) {
    const Text line = TagLine(row, "");
    // The global's name is the text before '=' in the tag's empty line, so the Lua chunk sees the
    // same names the engine's script does.
    names.push_back(line.substr(0, line.find('=')));
  }
  lua_State* lua = lua_newstate(LuaAllocate, nullptr);
  luaL_openlibs(lua);
  // sizeof minus 1 leaves out the array's closing NUL. On failure the error message is on top of
  // the stack, and it is reported before the state is closed.
  if (luaL_loadbuffer(lua, kLuaScript, sizeof kLuaScript - 1, "default") != LUA_OK) {
    state.SkipWithError(lua_tostring(lua, -1));
    lua_close(lua);
    return;
  }
  // luaL_ref pops the compiled chunk into the registry, so each iteration pushes it again with
  // lua_rawgeti instead of compiling anew.
  const int chunk = luaL_ref(lua, LUA_REGISTRYINDEX);
  TTexts texts;
  long before = gAllocations.load() + gLuaAllocations.load();
  for (auto _ : state) {
    for (int32_t row = 0; row < kTagCount; ++row) {
      lua_pushlstring(lua, tags[row].data(), tags[row].size());
      lua_setglobal(lua, names[row].c_str());
    }
    lua_rawgeti(lua, LUA_REGISTRYINDEX, chunk);
    // lua_pcall consumes the pushed chunk. On an error the message stays on the stack, and the
    // loop stops with the benchmark marked skipped.
    if (lua_pcall(lua, 0, 0, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(lua, -1));
      break;
    }
    texts.Tray = ExpandLineBreaks(LuaGlobal(lua, "Tray"));
    texts.Status = ExpandLineBreaks(LuaGlobal(lua, "Status"));
    texts.Status2 = ExpandLineBreaks(LuaGlobal(lua, "Status2"));
    benchmark::DoNotOptimize(texts);
  }
  long after = gAllocations.load() + gLuaAllocations.load();
  state.counters["allocs"] = double(after - before) / double(state.iterations());
  state.SetLabel(texts.Status2);
  lua_close(lua);
}
BENCHMARK(LuaTick);

void AddScript(benchmark::State& state) {
  const Text script = DefaultScript();
  TMathParser engine;
  long before = gAllocations.load();
  for (auto _ : state) {
    // Clearing before each load measures loading into an empty engine rather than adding to the
    // statements of the previous iteration.
    engine.Clear();
    engine.AddScript(script);
    benchmark::DoNotOptimize(engine.Statements.Items.data());
  }
  state.counters["allocs"] = double(gAllocations.load() - before) / double(state.iterations());
}
BENCHMARK(AddScript);

}  // namespace

BENCHMARK_MAIN();
