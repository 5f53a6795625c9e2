// Checks the Runtime assembly of the Unity package as compiled by mcs: every
// SafeHandle type of the binding keeps its constructor for the marshaller
// through code stripping (an attribute named PreserveAttribute, which
// Unity's linker honours), and the assembly needs nothing of UnityEngine.
// Usage: mono UnityPackageCheck.exe Orrery.dll
using System;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

static class UnityPackageCheck
{
    static int Main(string[] args)
    {
        Assembly runtime = Assembly.LoadFrom(args[0]);
        int passed = 0, failed = 0;
        var handles = runtime.GetTypes().Where(t => typeof(SafeHandle).IsAssignableFrom(t)).ToList();
        if (handles.Count == 0) { Console.WriteLine("FAILED: no SafeHandle type in the assembly"); failed++; }
        foreach (Type t in handles)
        {
            ConstructorInfo made = t.GetConstructor(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic,
                                                    null, Type.EmptyTypes, null);
            bool kept = made != null && made.GetCustomAttributes(false).Any(a => a.GetType().Name == "PreserveAttribute");
            if (kept) passed++;
            else { failed++; Console.WriteLine($"FAILED: {t.FullName}: no constructor without arguments marked [Preserve]"); }
        }
        foreach (AssemblyName r in runtime.GetReferencedAssemblies())
        {
            if (r.Name.StartsWith("UnityEngine", StringComparison.Ordinal)) { failed++; Console.WriteLine($"FAILED: needs {r.Name}"); }
            else passed++;
        }
        Console.WriteLine($"{passed} passed, {failed} failed");
        return failed == 0 ? 0 : 1;
    }
}
