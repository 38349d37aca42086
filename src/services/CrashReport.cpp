#include "services/CrashReport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <typeinfo>

#include "engine/base/AppContext.h"
#include "engine/base/AppInfo.h"
#include "engine/base/Gbk.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/ThreadRegistry.h"
#include "services/AppPath.h"
#include "services/HttpClient.h"
#include "services/LogInstance.h"
#include "services/SimpleLog.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

    constexpr int MaxFrames = 128;
    const QString ModuleIndent(11, u' ');

    QString hex(quintptr value, int width)
    {
        return QStringLiteral("%1").arg(quint64(value), width, 16, QLatin1Char('0'));
    }

    QByteArray readProcFile(const char* name)
    {
        // /proc files report a size of 0, so they are read until the end rather than by their size.
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return QByteArray();
        }
        return file.readAll();
    }

    // The "key : value" pairs of the first block of a /proc text (the first processor).
    QMap<QByteArray, QByteArray> firstBlock(const QByteArray& text)
    {
        QMap<QByteArray, QByteArray> values;
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.isEmpty()) {
                if (!values.isEmpty()) {
                    break;
                }
                continue;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) {
                continue;
            }
            const QByteArray key = line.left(colon).trimmed();
            if (!values.contains(key)) {
                values.insert(key, line.mid(colon + 1).trimmed());
            }
        }
        return values;
    }

    // The function symbols of a module's own symbol table (.symtab), which names the functions that
    // the module does not export. Read only while a report is written.
    class TSymbolTable
    {
    public:
        explicit TSymbolTable(const QString& path)
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.size() < qint64(sizeof(Elf64_Ehdr))) {
                return;
            }
            const qint64 size = file.size();
            const uchar* data = file.map(0, size);
            if (!data) {
                return;
            }
            load(data, quint64(size));
            file.unmap(const_cast<uchar*>(data));
        }

        // The function holding the offset from the module's load bias, and the offset within it.
        QString find(quint64 offset, quint64* within) const
        {
            auto it = m_functions.upper_bound(offset);
            if (it == m_functions.begin()) {
                return QString();
            }
            --it;
            if (it->second.size != 0 && offset >= it->first + it->second.size) {
                return QString();
            }
            *within = offset - it->first;
            return it->second.name;
        }

    private:
        struct TFunction
        {
            quint64 size = 0;
            QString name;
        };

        void load(const uchar* data, quint64 size)
        {
            Elf64_Ehdr header;
            std::memcpy(&header, data, sizeof header);
            if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
                header.e_shentsize != sizeof(Elf64_Shdr) ||
                header.e_shoff + quint64(header.e_shnum) * sizeof(Elf64_Shdr) > size) {
                return;
            }
            const auto section = [&](quint64 index) {
                Elf64_Shdr s;
                std::memcpy(&s, data + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof s);
                return s;
            };
            for (quint64 i = 0; i < header.e_shnum; ++i) {
                const Elf64_Shdr symtab = section(i);
                if (symtab.sh_type != SHT_SYMTAB || symtab.sh_link >= header.e_shnum ||
                    symtab.sh_offset + symtab.sh_size > size) {
                    continue;
                }
                const Elf64_Shdr strtab = section(symtab.sh_link);
                if (strtab.sh_offset + strtab.sh_size > size) {
                    continue;
                }
                const char* names = reinterpret_cast<const char*>(data + strtab.sh_offset);
                for (quint64 k = 0; k < symtab.sh_size / sizeof(Elf64_Sym); ++k) {
                    Elf64_Sym symbol;
                    std::memcpy(&symbol, data + symtab.sh_offset + k * sizeof(Elf64_Sym), sizeof symbol);
                    if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 ||
                        symbol.st_name >= strtab.sh_size) {
                        continue;
                    }
                    const char* name = names + symbol.st_name;
                    const size_t length = ::strnlen(name, strtab.sh_size - symbol.st_name);
                    if (length == strtab.sh_size - symbol.st_name) {
                        continue;
                    }
                    m_functions[symbol.st_value] =
                        TFunction{symbol.st_size, QString::fromLatin1(name, qsizetype(length))};
                }
            }
        }

        std::map<quint64, TFunction> m_functions;
    };

    // Names the frames of stacks: the module holding each address and the function in it. The
    // modules' symbol tables are read once for all the stacks of a report.
    class TSymbolizer
    {
    public:
        TStackFrame frame(quintptr address)
        {
            TStackFrame frame;
            frame.address = address;
            Dl_info info = {};
            link_map* map = nullptr;
            if (::dladdr1(reinterpret_cast<void*>(address), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ==
                0) {
                return frame;
            }
            frame.module = QString::fromLocal8Bit(info.dli_fname ? info.dli_fname : "");
            frame.moduleOffset = frame.address - quintptr(info.dli_fbase);
            // The module's own symbol table first: the exported names alone would give a neighbour's
            // name to a function the module keeps to itself.
            if (map) {
                const bool program = !map->l_name || !*map->l_name;
                const QString file = program ? QStringLiteral("/proc/self/exe") : QString::fromLocal8Bit(map->l_name);
                auto& table = m_tables[file];
                if (!table) {
                    table = std::make_unique<TSymbolTable>(file);
                }
                quint64 within = 0;
                const QString name = table->find(quint64(frame.address - quintptr(map->l_addr)), &within);
                if (!name.isEmpty()) {
                    frame.function = CrashReport::Demangle(name.toLatin1().constData());
                    frame.functionOffset = quintptr(within);
                }
            }
            if (frame.function.isEmpty() && info.dli_sname) {
                frame.function = CrashReport::Demangle(info.dli_sname);
                frame.functionOffset = frame.address - quintptr(info.dli_saddr);
            }
            return frame;
        }

    private:
        std::map<QString, std::unique_ptr<TSymbolTable>> m_tables;
    };

    // The frames of a fault report, from the lines backtrace_symbols_fd wrote:
    //   "<file>(<symbol>+0x<offset>)[0x<address>]", "<file>(+0x<offset from the load bias>)[0x<address>]",
    //   "<file>[0x<address>]" (a module loaded at its preferred address), "[0x<address>]".
    // The function of a frame without a symbol comes from the module's symbol table, as the dialog's
    // own stacks name it; a module named by a relative path is the program itself.
    class TFaultFrames
    {
    public:
        QString line(const QString& written)
        {
            static const QRegularExpression frame(
                QStringLiteral("^(.*?)(?:\\((.*)([+-])0x([0-9a-fA-F]+)\\))?\\[0x([0-9a-fA-F]+)\\]$"));
            const QRegularExpressionMatch m = frame.match(written);
            if (!m.hasMatch()) {
                return written;
            }
            const quintptr address = quintptr(m.captured(5).toULongLong(nullptr, 16));
            const QString module = m.captured(1);
            QString result = QStringLiteral("[%1] ").arg(hex(address, 16));
            if (module.isEmpty()) {
                return result + QStringLiteral("(unknown module)");
            }
            const QString file = QFileInfo(module).fileName();
            const quintptr offset = quintptr(m.captured(4).toULongLong(nullptr, 16));
            const QString symbol = m.captured(2);
            if (!symbol.isEmpty()) {
                return result + QStringLiteral("%1  %2 %3 0x%4")
                                    .arg(file, CrashReport::Demangle(symbol.toLatin1().constData()), m.captured(3))
                                    .arg(hex(offset, 1));
            }
            const quintptr moduleOffset = m.hasCaptured(4) ? offset : address;
            result += QStringLiteral("%1 + 0x%2").arg(file, hex(moduleOffset, 1));
            if (TSymbolTable* table = tableOf(module)) {
                quint64 within = 0;
                const QString name = table->find(quint64(moduleOffset), &within);
                if (!name.isEmpty()) {
                    result += QStringLiteral("  %1 + 0x%2")
                                  .arg(CrashReport::Demangle(name.toLatin1().constData()), hex(quintptr(within), 1));
                }
            }
            return result;
        }

    private:
        TSymbolTable* tableOf(const QString& module)
        {
            QString path = module;
            if (!QFileInfo(path).isAbsolute()) {
                const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
                if (QFileInfo(program).fileName() != QFileInfo(module).fileName()) {
                    return nullptr;
                }
                path = program;
            }
            auto& table = m_tables[path];
            if (!table) {
                table = std::make_unique<TSymbolTable>(path);
            }
            return table.get();
        }

        std::map<QString, std::unique_ptr<TSymbolTable>> m_tables;
    };

    struct TModuleCollect
    {
        QList<CrashReport::TModule>* modules;
    };

    int collectModule(dl_phdr_info* info, size_t, void* data)
    {
        auto* modules = static_cast<TModuleCollect*>(data)->modules;
        ElfW(Addr) lowest = ~ElfW(Addr)(0);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                lowest = std::min(lowest, info->dlpi_phdr[i].p_vaddr);
            }
        }
        if (lowest == ~ElfW(Addr)(0)) {
            return 0;
        }
        CrashReport::TModule module;
        module.preferredBase = quintptr(lowest);
        module.base = quintptr(info->dlpi_addr + lowest);
        module.path = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
        modules->append(module);
        return 0;
    }

    // "6.4.2" of "libQt6Core.so.6.4.2", after following the links of the name that was loaded.
    QString versionOfName(const QString& path)
    {
        static const QRegularExpression soVersion(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+)*)$"));
        const QString target = QFileInfo(path).canonicalFilePath();
        const QRegularExpressionMatch match = soVersion.match(target.isEmpty() ? path : target);
        return match.hasMatch() ? match.captured(1) : QString();
    }

    // The four numbers of a version, missing ones as 0.
    QString binaryVersion(const QString& version)
    {
        QStringList parts = version.split(u'.');
        while (parts.size() < 4) {
            parts.append(QStringLiteral("0"));
        }
        return parts.mid(0, 4).join(u'.');
    }

} // namespace

namespace CrashReport {

    qint64 CurrentThreadId()
    {
        return qint64(::syscall(SYS_gettid));
    }

    QString CurrentThreadDescription()
    {
        char name[32] = {};
        ::pthread_getname_np(::pthread_self(), name, sizeof name);
        return QStringLiteral("%1 \"%2\"").arg(CurrentThreadId()).arg(QString::fromLocal8Bit(name));
    }

    [[gnu::noinline]] TStackList CaptureStack(int skip)
    {
        TStackList stack;
        stack.taken = QDateTime::currentDateTime();
        void* addresses[MaxFrames];
        const int count = ::backtrace(addresses, MaxFrames);
        // The stack starts at this function's caller; a wrapped backtrace (a sanitizer's) may put a
        // frame of its own before this function's.
        int first = 1;
        for (int i = 0; i < count; ++i) {
            if (addresses[i] == __builtin_return_address(0)) {
                first = i;
                break;
            }
        }
        TSymbolizer symbols;
        for (int i = first + std::max(skip, 0); i < count; ++i) {
            stack.frames.append(symbols.frame(quintptr(addresses[i])));
        }
        return stack;
    }

    QList<TThreadStackList> OtherThreadStacks(qint64 exceptionThreadId)
    {
        QList<TThreadStackList> lists;
        TSymbolizer symbols;
        for (const TThreadRegistry::TThreadStack& thread : TThreadRegistry::CaptureStacks(exceptionThreadId)) {
            TThreadStackList list;
            list.threadId = thread.threadId;
            list.kind = thread.kind;
            list.name = thread.name;
            list.stack.taken = thread.taken;
            for (const quintptr address : thread.addresses) {
                list.stack.frames.append(symbols.frame(address));
            }
            lists.append(list);
        }
        return lists;
    }

    QString ThreadStackTitle(const TThreadStackList& thread)
    {
        return QStringLiteral("Call stack for thread %1 %2 \"%3\"").arg(thread.threadId).arg(thread.kind, thread.name);
    }

    QStringList StackLines(const TStackList& stack)
    {
        QStringList lines;
        lines.reserve(stack.frames.size());
        for (const TStackFrame& frame : stack.frames) {
            QString line = QStringLiteral("[%1] ").arg(hex(frame.address, 16));
            if (frame.module.isEmpty()) {
                line += QStringLiteral("(unknown module)");
            } else {
                line += QStringLiteral("%1 + 0x%2").arg(QFileInfo(frame.module).fileName(), hex(frame.moduleOffset, 1));
            }
            if (!frame.function.isEmpty()) {
                line += QStringLiteral("  %1 + 0x%2").arg(frame.function, hex(frame.functionOffset, 1));
            }
            lines.append(line);
        }
        return lines;
    }

    QString Demangle(const char* name)
    {
        if (!name) {
            return QString();
        }
        int status = -1;
        char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        QString result = QString::fromLatin1(status == 0 && plain ? plain : name);
        std::free(plain);
        return result;
    }

    TCaughtException Describe(std::exception_ptr exception, const QString& threadDescription, int skip)
    {
        TCaughtException caught;
        caught.exception = exception;
        caught.threadId = CurrentThreadId();
        caught.threadDescription = threadDescription;
        caught.stack = CaptureStack(skip + 1);
        if (!caught.stack.frames.isEmpty()) {
            caught.address = caught.stack.frames.first().address;
        }
        if (!exception) {
            return caught;
        }
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& e) {
            caught.isException = true;
            caught.className = Demangle(typeid(e).name());
            caught.message = QString::fromLocal8Bit(e.what());
        } catch (...) {
            const std::type_info* type = abi::__cxa_current_exception_type();
            caught.className = type ? Demangle(type->name()) : QStringLiteral("unknown");
        }
        return caught;
    }

    QString WithFinalPoint(const QString& text)
    {
        return text.endsWith(u'.') ? text : text + u'.';
    }

    QString ToCrLf(const QString& text)
    {
        QString result = text;
        result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        result.replace(u'\r', u'\n');
        result.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        return result;
    }

    QString AdviceText()
    {
        return QStringLiteral("程序运行过程中出现异常，建议重新启动应用程序,\r\n"
                              "如依然出现请检查过滤条件是否有误(可清空勾选过滤条件重新开软件).\r\n\r\n");
    }

    QString TimeText(const QDateTime& time)
    {
        return time.toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
    }

    QString HeaderText(const QDateTime& time, const QString& title, const QString& programFile)
    {
        return QStringLiteral("Exception log with detailed tech info. Generated on %1.\r\n"
                              "You may send it to the application vendor, helping him to understand what had "
                              "happened.\r\n"
                              " Application title: %2\r\n"
                              " Application file: %3")
            .arg(TimeText(time), title, programFile);
    }

    QString SystemLine()
    {
        utsname name = {};
        ::uname(&name);
        const QStringList release = QString::fromLatin1(name.release).split(QRegularExpression(QStringLiteral("[.-]")));
        const auto number = [&](int i) {
            return i < release.size() ? release[i].toInt() : 0;
        };
        return QStringLiteral("System   : %1 %2, Version: %3.%4, Build: %5, \"%6\"")
            .arg(QSysInfo::prettyProductName(), QString::fromLatin1(name.sysname))
            .arg(number(0))
            .arg(number(1))
            .arg(number(2), 0, 16)
            .arg(QString::fromLatin1(name.version));
    }

    QString ProcessorLine(const QByteArray& cpuinfo)
    {
        const QMap<QByteArray, QByteArray> values = firstBlock(cpuinfo);
        const QString vendor = QString::fromLatin1(values.value("vendor_id"));
        const QString model = QString::fromLatin1(values.value("model name"));
        const int mhz = int(std::lround(values.value("cpu MHz").toDouble()));
        QString line = QStringLiteral("Processor: %1, %2, %3 MHz").arg(vendor, model).arg(mhz);

        const QList<QByteArray> flagList = values.value("flags").split(' ');
        const auto has = [&](const char* flag) {
            return flagList.contains(QByteArray(flag));
        };
        if (values.value("fdiv_bug") == "yes") {
            line += QStringLiteral(" [FDIV Bug]");
        }
        // The kernel's names of the features, in the order of the report's words. No processor that
        // shipped has SSE5 (it became XOP), so the kernel has no flag for it and it never shows.
        static const struct
        {
            const char* flag;
            const char* word;
        } features[] = {
            {"mmxext", " MMXex"},
            {"mmx", " MMX"},
            {"sse", " SSE"},
            {"sse2", " SSE2"},
            {"pni", " SSE3"},
            {"ssse3", " SSSE3"},
            {"sse4_1", " SSE41"},
            {"sse4_2", " SSE42"},
            {"sse4a", " SSE4A"},
            {"3dnowext", " 3DNow!ex"},
            {"3dnow", " 3DNow!"},
            {"lm", " 64 bits"},
            {"nx", " DEP"},
        };
        for (const auto& feature : features) {
            if (has(feature.flag)) {
                line += QLatin1StringView(feature.word);
            }
        }
        return line;
    }

    QString ProcessorLine()
    {
        return ProcessorLine(readProcFile("/proc/cpuinfo"));
    }

    QString MemoryLine(const QByteArray& meminfo)
    {
        const QMap<QByteArray, QByteArray> values = firstBlock(meminfo);
        const auto megabytes = [&](const QByteArray& key) {
            // "16318480 kB"
            return values.value(key).split(' ').value(0).toLongLong() / 1024;
        };
        const qint64 free = values.contains("MemAvailable") ? megabytes("MemAvailable") : megabytes("MemFree");
        return QStringLiteral("Memory: %1; free %2").arg(megabytes("MemTotal")).arg(free);
    }

    QString MemoryLine()
    {
        return MemoryLine(readProcFile("/proc/meminfo"));
    }

    QString DisplayLine(int width, int height, int depth)
    {
        return QStringLiteral("Display  : %1x%2 pixels, %3 bpp").arg(width).arg(height).arg(depth);
    }

    QList<TModule> LoadedModules()
    {
        QList<TModule> modules;
        TModuleCollect collect{&modules};
        ::dl_iterate_phdr(collectModule, &collect);
        const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        for (TModule& module : modules) {
            if (module.path.isEmpty()) {
                // The program itself is listed without a name.
                module.path = program;
                module.version = AppInfo::versionText();
                module.description = AppInfo::productName();
            } else {
                module.version = versionOfName(module.path);
            }
        }
        std::sort(modules.begin(), modules.end(), [](const TModule& a, const TModule& b) {
            return a.base < b.base;
        });
        return modules;
    }

    QStringList ModuleLines(const QList<TModule>& modules)
    {
        QStringList lines;
        if (modules.isEmpty()) {
            return lines;
        }
        constexpr int addressWidth = int(sizeof(void*) * 2);
        lines.append(QStringLiteral("List of loaded modules:"));
        for (const TModule& module : modules) {
            lines.append(QStringLiteral("[%1] %2").arg(hex(module.base, 8), module.path));
            QString second = module.preferredBase != module.base
                                 ? QStringLiteral("<%1> ").arg(hex(module.preferredBase, addressWidth))
                                 : ModuleIndent;
            second += module.version.isEmpty()
                          ? QStringLiteral("(no module version info)")
                          : QStringLiteral("%1 - %2").arg(binaryVersion(module.version), module.version);
            lines.append(second);
            if (!module.description.isEmpty()) {
                lines.append(ModuleIndent + module.description);
            }
        }
        return lines;
    }

    QString FaultReportShownText()
    {
        return QStringLiteral("上次运行的崩溃报告已显示。");
    }

    QString SignalDescription(int signal)
    {
        switch (signal) {
        case SIGSEGV:
            return QStringLiteral("Segmentation fault");
        case SIGBUS:
            return QStringLiteral("Bus error");
        case SIGFPE:
            return QStringLiteral("Floating point exception");
        case SIGILL:
            return QStringLiteral("Illegal instruction");
        case SIGABRT:
            return QStringLiteral("Aborted");
        default:
            return QStringLiteral("Signal %1").arg(signal);
        }
    }

    QString FaultMessage(const TFaultReport& report)
    {
        if (report.sent) {
            return QStringLiteral("%1, sent by process %2").arg(SignalDescription(report.signal)).arg(report.senderId);
        }
        return QStringLiteral("%1 at address %2").arg(SignalDescription(report.signal), hex(report.address, 16));
    }

    TFaultReport ParseFaultReport(QByteArrayView log)
    {
        static const QRegularExpression start(
            QStringLiteral("(?:^|\\s)Fatal signal (\\d+) \\((\\w+)\\)(?:, sent by process (\\d+))?"
                           "(?:, address 0x([0-9a-f]+))?(?:, pc 0x([0-9a-f]+))?"));
        static const QRegularExpression logTime(
            QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}):(\\d{3})"));
        const QString shown = FaultReportShownText();

        QStringList lines;
        for (const QByteArrayView line : Gbk::splitLines(log)) {
            // The log's own lines are GBK; the stack lines name files as the file system does.
            lines.append(Gbk::decodeUtf8OrGbk(line));
        }
        qsizetype first = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (start.match(lines[i]).hasMatch()) {
                first = i;
            } else if (first >= 0 && lines[i].endsWith(shown)) {
                first = -1;
            }
        }
        TFaultReport report;
        if (first < 0) {
            return report;
        }
        const QRegularExpressionMatch head = start.match(lines[first]);
        report.signal = head.captured(1).toInt();
        report.signalName = head.captured(2);
        report.sent = head.hasCaptured(3);
        report.senderId = head.captured(3).toLongLong();
        report.address = quintptr(head.captured(4).toULongLong(nullptr, 16));
        report.pc = quintptr(head.captured(5).toULongLong(nullptr, 16));
        if (const QRegularExpressionMatch t = logTime.match(lines[first]); t.hasMatch()) {
            report.time = QDateTime(
                QDate(t.captured(3).toInt(), t.captured(2).toInt(), t.captured(1).toInt()),
                QTime(t.captured(4).toInt(), t.captured(5).toInt(), t.captured(6).toInt(), t.captured(7).toInt()));
        }

        TFaultFrames frames;
        TFaultReport::TStack* stack = nullptr;
        for (qsizetype i = first + 1; i < lines.size(); ++i) {
            const QString& line = lines[i];
            // The next line of the log ends the report.
            if (logTime.match(line).hasMatch() || start.match(line).hasMatch()) {
                break;
            }
            if (line.isEmpty()) {
                continue;
            }
            if (line.startsWith(QLatin1StringView("Main thread ID = "))) {
                report.mainThreadId = line.mid(17).toLongLong();
            } else if (line.startsWith(QLatin1StringView("Exception thread ID = "))) {
                report.threadId = line.mid(22).toLongLong();
            } else if (line.startsWith(QLatin1StringView("Thread: "))) {
                report.threadDescription = line.mid(8);
            } else if (line == QLatin1StringView("Exception stack") ||
                       line == QLatin1StringView("Call stack for main thread") ||
                       line.startsWith(QLatin1StringView("Call stack for thread "))) {
                report.stacks.append(TFaultReport::TStack{line, {}});
                stack = &report.stacks.last();
            } else if (stack) {
                stack->lines.append(frames.line(line));
            }
        }
        // A thread that did not answer left its title alone.
        report.stacks.removeIf([](const TFaultReport::TStack& s) {
            return s.lines.isEmpty();
        });
        return report;
    }

    TFaultReport TakeFaultReport(TSimpleLog& log)
    {
        const TLogInstance* stackLog = log.Find(QStringLiteral("stack"));
        if (!stackLog) {
            return TFaultReport();
        }
        QFile file(stackLog->FileName());
        if (!file.open(QIODevice::ReadOnly)) {
            return TFaultReport();
        }
        // The report is at the end; the log may have grown to its limit before it.
        constexpr qint64 Tail = qint64(4) << 20;
        const qint64 size = file.size();
        if (size > Tail) {
            file.seek(size - Tail);
        }
        QByteArray text = file.readAll();
        if (size > Tail) {
            text.remove(0, text.indexOf('\n') + 1);
        }
        TFaultReport report = ParseFaultReport(text);
        if (!report.isEmpty()) {
            log.Write(QStringLiteral("stack"), FaultReportShownText(), TSimpleLog::LevelInfo);
        }
        return report;
    }

} // namespace CrashReport

QString TCrashReportPost::Path()
{
    return QStringLiteral("/bug/lantu");
}

QString TCrashReportPost::Url()
{
    return TServerConfig::Url(TServerConfig::ApiHost(), Path());
}

QList<TFormField> TCrashReportPost::Fields(const QString& userId, const QString& mobile, const QString& body)
{
    QByteArray bytes = body.toUtf8();
    if (bytes.size() > MaxBodyBytes) {
        const QByteArray mark = QByteArrayLiteral("\r\n(report cut at 1 MB)");
        qsizetype cut = MaxBodyBytes - mark.size();
        // Never in the middle of a character.
        while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        bytes.truncate(cut);
        bytes += mark;
    }
    QList<TFormField> fields;
    fields.append(TFormField{QByteArrayLiteral("qm"), userId.toUtf8(), QString(), QByteArray()});
    fields.append(TFormField{QByteArrayLiteral("mobile"), mobile.toUtf8(), QString(), QByteArray()});
    fields.append(TFormField{QByteArrayLiteral("body"), bytes, QString(), QByteArray()});
    return fields;
}

TCrashReportPost::Result TCrashReportPost::Send(const QString& body)
{
    const QString url = Url();
    if (url.isEmpty()) {
        return Result::NotConfigured;
    }
    // The report carries the installation's id and a picture of the machine: it leaves the machine
    // only encrypted.
    if (!THttpClient::IsEncryptedOrLocal(QUrl(url))) {
        return Result::Refused;
    }
    QString userId;
    if (const TAppPath* paths = AppContext::current().part<TAppPath>()) {
        userId = paths->UserID();
    }
    THttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers.emplaceBack(QByteArray("User-Agent"), THttpClient::UserAgent().toUtf8());
    // The system keeps no mobile number.
    request.form = Fields(userId, QString(), body);
    request.timeoutMs = TimeoutMs;
    request.deadlineMs = TimeoutMs;
    // The reply is not used.
    request.maxReplyBytes = 64 * 1024;
    const THttpReply reply = THttpClient::Send(request);
    return reply.received && reply.isSuccess() ? Result::Sent : Result::Failed;
}

QString TCrashReportPost::ResultText(Result result)
{
    switch (result) {
    case Result::NotConfigured:
        return QStringLiteral("错误报告没有发送：没有设置服务器地址（lantu.ini 的 [%1] %2）。")
            .arg(TServerConfig::Section(), TServerConfig::ApiHostKey());
    case Result::Refused:
        return QStringLiteral("错误报告没有发送：服务器地址（lantu.ini 的 [%1] %2）须以 https:// 开头。")
            .arg(TServerConfig::Section(), TServerConfig::ApiHostKey());
    case Result::Sent:
        return QStringLiteral("错误报告已发送。");
    case Result::Failed:
        break;
    }
    return QString();
}
