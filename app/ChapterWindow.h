#pragma once
// ChapterWindow, "章节目录": the chapters of the file on the split page, read in the background into a
// list the user can check and correct before anything is written. Each row is a heading as found, with
// its number, its size in 字 and KB, where it starts, what the numbering checks say of it and, for the
// split page's mode, the piece that would begin there. Unticking a row tells the split and the exports
// that the line is no heading; the user's own heading styles are typed below the list.

#include "app/ToolWindow.h"
#include "runtime/ChapterExport.h"
#include "runtime/ChapterList.h"
#include "runtime/HeadingRules.h"
#include "runtime/Split.h"
#include "toolkit/Controls.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ChapterWindow : public ToolWindow {
public:
    explicit ChapterWindow(PageContext& context);
    WindowDefinition Definition() override;

    // Shows the window (loading it the first time, owned by owner, so that it goes with it) and reads
    // the file's chapters.
    void Open(const std::filesystem::path& file, HWND owner);
    // Opens the window on file as Open does and, once its chapters are read, asks for the book's
    // details and exports it as an EPUB book.
    void OpenToExportBook(const std::filesystem::path& file, HWND owner);
    // What counts as a heading in file: the user's styles and, when the list shown is of that file as it
    // still is, the lines unticked in it. Never null.
    std::shared_ptr<const HeadingRules> RulesFor(const std::filesystem::path& file) const;

    // The handlers of the buttons.
    void OnApplyStylesClick();
    void OnExportChosenClick();
    void OnExportEveryClick();
    void OnExportEachClick();
    void OnReloadClick();
    void OnExportBookClick();

    TransparentLabel 检查结果标签;  // what the numbering checks found, in one line
    ListView 章节列表;
    TransparentLabel 样式说明标签;  // how styles are written
    EditBox 样式编辑框;             // the user's heading styles, one a line
    PictureButton 应用样式按钮;
    PictureButton 导出所选按钮;
    TransparentLabel 每组标签;      // "每"
    EditBox 每组章数编辑框;
    PictureButton 按章数导出按钮;
    PictureButton 每章一个按钮;
    PictureButton 重新读取按钮;
    PictureButton 导出EPUB按钮;
    Timer 列表时钟;                 // takes the chapters the reading found into the list

private:
    void Layout() override;
    void StartReading();
    void TakeFound();
    void Recheck();
    void Toggle(const std::vector<size_t>& rows);
    std::wstring Cell(size_t row, int column) const;
    std::shared_ptr<HeadingRules> MakeRules(bool withExclusions) const;
    void Export(const std::vector<ChapterSpan>& spans, const std::filesystem::path& target);
    void ExportGroups(int64_t every);
    std::filesystem::path OutputFolder() const;
    std::u16string BookName() const;

    // The file shown and what reading it found.
    std::filesystem::path file_;
    SplitSource source_;
    FileStamp stamp_{};
    ChapterList list_;
    std::vector<bool> ticked_;
    std::vector<int64_t> unticked_;      // sorted: where the lines unticked before a new reading begin
    std::vector<std::wstring> marks_;    // what the checks say of each row
    std::vector<std::wstring> pieces_;   // the pieces of the split page's mode that begin in each row
    bool complete_ = false;              // the whole file has been read
    bool exportBookWhenRead_ = false;    // 导出EPUB… from the main menu: the book follows the reading
    // What the reading thread found and the window has not taken yet.
    std::mutex foundLock_;
    std::vector<ChapterEntry> found_;
    std::vector<int64_t> foundStyleMatches_;
    std::vector<int64_t> pieceStarts_;
    std::wstring styleProblem_;
};
