#pragma once

// The plug-ins registered in "lantu.ini": section "过滤插件" for filter plug-ins and "功能插件"
// for function plug-ins, one key per plug-in, the key its name and the value
// version "&_&" author "&_&" library, the library relative to the program folder when it lies
// inside it. And the description of a library, read from its exports.
//
// Plug-ins run with the user's rights, so a library is loaded only from the plug-in folder of its
// kind ("Com/Flt/" or "Com/Func/" of the program folder, after resolving links): a file there was
// put there by the user (or by the data update, after checking its signature).

#include <QList>
#include <QString>

struct TDllFltInfo
{
    QString Name;
    QString Version;
    QString Author;
    // The library as the section holds it: relative to the program folder when inside it.
    QString FileName;

    bool operator==(const TDllFltInfo&) const = default;
};

enum class TPluginKind
{
    Filter = 0,
    Function = 1,
};

class TPluginRegistry
{
public:
    TPluginRegistry() = delete;

    static const QString& Separator();
    static QString SectionName(TPluginKind kind);
    // The plug-in folder relative to the program folder: "Com/Flt" or "Com/Func".
    static QString FolderName(TPluginKind kind);
    // The plug-in folder as a full path.
    static QString Folder(TPluginKind kind);
    // The export that names a plug-in: "GetFilterName" or "GetFuncName".
    static const char* NameExport(TPluginKind kind);
    // The open dialog's filter.
    static QString FileFilter(TPluginKind kind);

    // The entries of the kind's section in file order; a value is split at "&_&", missing parts
    // are empty. The file name stays as stored.
    static QList<TDllFltInfo> Read(TPluginKind kind);
    // Whether a plug-in name can be a key of the section: not blank, no "=" or line break, not
    // beginning "[", and every character held by GBK.
    static bool IsValidName(const QString& name);
    // Erases the section and writes the rows with a non-blank name in their order, libraries inside
    // the program folder stored relative to it, in one save. False, with the reason and the file as
    // it was, when a row cannot be written (nothing changes) or the file cannot be saved.
    static bool Write(TPluginKind kind, const QList<TDllFltInfo>& rows, QString* error = nullptr);
    // Adds the row under its name, or replaces the row of that name, checked as Write checks its
    // rows. False with the reason when the row cannot be stored (nothing changes) or the file cannot
    // be saved.
    static bool Register(TPluginKind kind, const TDllFltInfo& row, QString* error = nullptr);
    // The value of a row: version, author and library joined by "&_&".
    static QString EncodeValue(const TDllFltInfo& row);
    // A key and its value as a row.
    static TDllFltInfo DecodeEntry(const QString& key, const QString& value);

    // A library inside the program folder as a path relative to it ("Com/Flt/a.so"); any other path
    // unchanged.
    static QString StoredPath(const QString& fileName);
    // A stored library as a full path: a relative one is taken below the program folder.
    static QString FullPath(const QString& stored);
    // True when the file, with links resolved, lies inside the kind's plug-in folder.
    static bool IsInPluginFolder(const QString& fileName, TPluginKind kind);

    // Loads the library (only from the kind's plug-in folder), reads its name, version and author
    // from the exports it has, and unloads it again; FileName is the given path. A library that is
    // refused or does not load, or whose exports fail, gives an empty row and the message for the
    // user in error. A row with an empty name and no error is a library that names no plug-in.
    static TDllFltInfo GetDllInfo(const QString& fileName, TPluginKind kind, QString* error = nullptr);
};
