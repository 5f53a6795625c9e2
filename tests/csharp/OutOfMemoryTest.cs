// The C# binding when the native library runs out of memory, against a
// stand-in library that answers as orrery_c.h says it then does
// (out_of_memory_library.c): every call raises OutOfMemoryException, the
// exception the binding documents, and nothing else.
using System;
using Orrery;

static class OutOfMemoryTest
{
    static int passed, failed;

    static void Raises(Action body, string what)
    {
        try { body(); }
        catch (OutOfMemoryException) { passed++; return; }
        catch (Exception e) { failed++; Console.WriteLine($"FAILED: {what}: {e.GetType().Name}: {e.Message}"); return; }
        failed++;
        Console.WriteLine($"FAILED: {what}: no exception");
    }

    static int Main()
    {
        Raises(() => new PlanetarySystem(0), "making a system");
        using (var s = new PlanetarySystem(1))
        {
            Raises(() => s.Report(), "the report");
            Raises(() => s.Json(), "the JSON");
        }
        Console.WriteLine($"{passed} passed, {failed} failed");
        return failed == 0 ? 0 : 1;
    }
}
