#pragma once
// BatchWindow, "批量处理": one operation run over a list of text files. The files come by drop, by
// the multi-select open dialog or as a folder with its subfolders (.txt only); each row shows the
// file's size, its encoding and what became of it. The operation is the split page's split (its mode,
// size and naming), each novel's pieces in a folder named after it, the replace page's replace, or
// 文本整理 with the rules and choices its window keeps in the settings, each file in place.
// The work runs on a worker: the overall progress in the status strip, each file's status in its row,
// Esc or 停止 stopping after the file being worked on; a summary at the end, and the files that failed
// can be tried again.

#include "app/ToolWindow.h"
#include "runtime/Batch.h"
#include "toolkit/Controls.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What the batch can do to every file. A kind more is an entry here, a line in the operation menu,
// and a BatchOperation made in MakeOperation.
enum class BatchKind { Split, Replace, Clean };

// A file's row as the list shows it: its status, and for a skipped or failed file why.
std::wstring BatchStatusText(const BatchFileResult& result, BatchStatus status);

class BatchWindow : public ToolWindow {
public:
    explicit BatchWindow(PageContext& context);
    WindowDefinition Definition() override;

    // What the main window's pages hold now, read when a batch starts: the split page's size box,
    // and the replace page's find, replacement and 删除空行.
    std::function<std::wstring()> pieceSizeText;
    std::function<ReplaceRequest()> replaceRequest;

    // Shows the window (loading it the first time, owned by owner) and adds the paths: files, and the
    // .txt files of folders and their subfolders. Refused with a message while a batch runs.
    void Open(const std::vector<std::filesystem::path>& paths, HWND owner);
    void AddPaths(const std::vector<std::filesystem::path>& paths);

    // The buttons' handlers.
    void OnAddFilesClick();
    void OnAddFolderClick();
    void OnRemoveClick();
    void OnClearClick();
    void OnOperationClick();
    void OnOutputFolderClick();
    void OnStartClick();
    void OnRetryClick();

    BatchKind Kind() const { return kind_; }
    void ChooseKind(BatchKind kind);

    // A file of the list as the window keeps it.
    struct Row {
        BatchFile file;
        std::wstring encoding;  // empty until its head has been looked at
        bool ticked = true;
        BatchStatus status = BatchStatus::Waiting;
        BatchFileResult result{};
        bool run = false;  // a batch has run it (else its status is not shown)
        BatchKind kind = BatchKind::Split;  // the operation it was run with
    };
    const std::vector<Row>& Rows() const { return rows_; }
    // The rows the filter shows, as indices into Rows().
    const std::vector<size_t>& Shown() const { return shown_; }
    const BatchSummary& LastSummary() const { return summary_; }

    PictureButton 添加文件按钮;
    PictureButton 添加文件夹按钮;
    PictureButton 移除按钮;
    PictureButton 清空按钮;
    TransparentLabel 筛选标签;  // "筛选："
    EditBox 筛选编辑框;         // shows only the files whose names hold what is typed
    ListView 文件列表;
    TransparentLabel 操作标签;  // "操作："
    PictureButton 操作按钮;     // drops the menu of operations
    TransparentLabel 操作说明标签;  // what the operation will do, in one line
    TransparentLabel 保存标签;  // "分割保存到："
    EditBox 保存路径编辑框;     // empty: each novel's folder beside it
    PictureButton 保存路径按钮;
    PictureButton 开始按钮;
    PictureButton 停止按钮;
    PictureButton 重试按钮;
    CommonDialog 通用对话框1;  // the multi-select open dialog
    Timer 列表时钟;            // takes the worker's news into the list, and reads encodings meanwhile

private:
    void Layout() override;
    std::wstring IdleStatus() const override;
    void Refilter();
    void Describe();
    void OnTick();
    void ReadEncodings();
    void TakeNews();
    std::wstring Cell(size_t row, int column) const;
    void Toggle(const std::vector<size_t>& rows);
    void Run(std::vector<size_t> chosen);
    std::unique_ptr<BatchOperation> MakeOperation(const std::vector<size_t>& chosen, std::wstring* problem);
    void Summarize(const BatchSummary& summary, const std::vector<size_t>& chosen);

    BatchKind kind_ = BatchKind::Split;
    std::vector<Row> rows_;
    std::vector<size_t> shown_;
    size_t encodingsRead_ = 0;  // rows before this one have their encoding
    BatchSummary summary_;
    // What the worker has to tell the list: each file started or ended.
    std::mutex newsLock_;
    std::vector<std::pair<size_t, BatchFileResult>> ended_;
    std::vector<size_t> started_;
};
