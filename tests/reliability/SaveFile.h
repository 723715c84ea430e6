#pragma once

#include <map>
#include <string>
#include <variant>

// A save file as SQLite sees it, read behind the game's back: what a killed game left on
// disk, checked and decoded the way the game's store decodes it.
using SavedValue = std::variant<int, float, std::string>;
using SavedRows = std::map<std::string, SavedValue>;

// Copies the save with its journal, as a killed game left them, to `to` (replacing any file
// there), so the copy can be opened without changing the original.
void CopySave(const std::string& from, const std::string& to);

// "ok", or every problem SQLite's full integrity check finds, one a line.
std::string IntegrityCheck(const std::string& path);

// Every row of the prefs table. False, with *error, when the file cannot be read or holds a
// row the game's store could not have written.
bool ReadSavedRows(const std::string& path, SavedRows* rows, std::string* error);

// Runs SQL on the file (made when missing): damage done to saves, files of other programs.
void RunSql(const std::string& path, const std::string& sql);

// "12", "51.5f", "\"lulu\"".
std::string Describe(const SavedValue& value);
