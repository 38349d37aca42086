#pragma once

// The script process: the program's own executable started again (see TScriptProcess), which opens
// the database, runs the lines it is given in one transaction and commits only when it is told to.
// The engine may crash or work for minutes on a line that it prepares; here that ends this process
// and nothing else. It holds no more than the bound of memory it is told (the address space, where
// the build allows it), never dumps core (its memory holds the database key), and ends, committing
// nothing, as soon as the program that started it is gone.

class TScriptChild
{
public:
    TScriptChild() = delete;

    // Runs the process on the socket and page it was started with; returns its exit code.
    static int Main(int argc, char** argv);
};
