// Orrery for C#: systems read back from their JSON (the save file a game
// keeps, the catalogue a researcher shares) and written in the save form,
// through the C interface's readers. Goes with Orrery.cs.
//
//   string saved = system.SavedJson();             // names its format and version
//   using (var again = PlanetarySystem.FromJson(saved)) { ... }   // the same system, bit for bit
//
// Thread safety: as Orrery.cs; the readers share nothing.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Orrery
{
    public sealed partial class PlanetarySystem
    {
        private PlanetarySystem(Native.SystemHandle native)
        {
            handle = native;
        }

        /// <summary>One system read back from its JSON: Json()'s line, orrery-lab show's
        /// document, or the save form SavedJson() writes. Every value comes back bit for bit.
        /// Throws FormatException with the library's message (the field, line, column and
        /// byte offset) for text that is not one system, and ArgumentNullException for null.</summary>
        public static PlanetarySystem FromJson(string json)
        {
            byte[] text = Utf8(json);
            var error = new byte[JsonNative.ErrorSize];
            if (JsonNative.orrery_system_from_json(text, (UIntPtr)text.Length, out Native.SystemHandle native, error,
                                                   (UIntPtr)error.Length) != 0)
            {
                native?.Dispose();
                throw new FormatException(JsonNative.Message(error));
            }
            return new PlanetarySystem(native);
        }

        /// <summary>Systems read back from JSON, in the order of the text: JSON lines (what
        /// orrery-lab batch writes; an empty text gives none), a JSON array of systems, or
        /// the save form of a list (SavedJson(list)). Errors as FromJson's. Dispose each.</summary>
        public static IReadOnlyList<PlanetarySystem> ListFromJson(string json)
        {
            byte[] text = Utf8(json);
            var error = new byte[JsonNative.ErrorSize];
            if (JsonNative.orrery_systems_from_json(text, (UIntPtr)text.Length, out JsonNative.ListHandle list, error,
                                                    (UIntPtr)error.Length) != 0)
            {
                list?.Dispose();
                throw new FormatException(JsonNative.Message(error));
            }
            using (list)
            {
                int count = checked((int)JsonNative.orrery_system_list_count(list));
                var systems = new PlanetarySystem[count];
                for (int i = 0; i < count; i++)
                {
                    Native.SystemHandle copy = JsonNative.orrery_system_copy(JsonNative.orrery_system_list_at(list, (UIntPtr)i));
                    if (copy.IsInvalid)
                    {
                        copy.Dispose();
                        for (int k = 0; k < i; k++) systems[k].Dispose();
                        throw new OutOfMemoryException("the Orrery library could not keep the systems it read");
                    }
                    systems[i] = new PlanetarySystem(copy);
                }
                return Array.AsReadOnly(systems);
            }
        }

        /// <summary>The save form of the system: one line of JSON with a newline, naming its
        /// format, the format's version and the library's version; FromJson reads it back.</summary>
        public string SavedJson() => Text(JsonNative.orrery_system_saved_json, "save form");

        /// <summary>The save form of a list of systems, as orrery-lab show --format save
        /// writes several; ListFromJson reads it back.</summary>
        public static string SavedJson(IEnumerable<PlanetarySystem> systems)
        {
            if (systems == null) throw new ArgumentNullException(nameof(systems));
            // The save form of a list is the systems' own objects inside the
            // list's head: read back as a list, written again whole.
            var lines = new StringBuilder();
            foreach (PlanetarySystem s in systems)
            {
                if (s == null) throw new ArgumentNullException(nameof(systems), "a null system in the list");
                lines.Append(s.Json()).Append('\n');
            }
            byte[] text = Utf8(lines.ToString());
            var error = new byte[JsonNative.ErrorSize];
            if (JsonNative.orrery_systems_from_json(text, (UIntPtr)text.Length, out JsonNative.ListHandle list, error,
                                                    (UIntPtr)error.Length) != 0)
            {
                list?.Dispose();
                throw new OrreryException(JsonNative.Message(error));
            }
            using (list)
            {
                ulong length = (ulong)JsonNative.orrery_system_list_saved_json(list, null, UIntPtr.Zero);
                if (length == 0) throw new OrreryException("the Orrery library could not write the save form");
                var buf = new byte[checked((int)length + 1)];
                JsonNative.orrery_system_list_saved_json(list, buf, (UIntPtr)buf.Length);
                return Encoding.UTF8.GetString(buf, 0, (int)length);
            }
        }

        private static byte[] Utf8(string json)
        {
            if (json == null) throw new ArgumentNullException(nameof(json));
            return Encoding.UTF8.GetBytes(json);
        }
    }

    // The readers of the C interface, as declared in orrery_c.h.
    internal static class JsonNative
    {
#if (UNITY_IOS || UNITY_WEBGL) && !UNITY_EDITOR
        private const string Lib = "__Internal";
#else
        private const string Lib = "orrery";
#endif

        internal const int ErrorSize = 1024;

        internal sealed class ListHandle : SafeHandle
        {
            // Called only by the marshaller: kept through IL2CPP's code
            // stripping, as the system's handle is.
            [Preserve]
            public ListHandle() : base(IntPtr.Zero, true) { }
            public override bool IsInvalid => handle == IntPtr.Zero;
            protected override bool ReleaseHandle()
            {
                orrery_system_list_free(handle);
                return true;
            }
        }

        internal static string Message(byte[] error)
        {
            int end = Array.IndexOf(error, (byte)0);
            return Encoding.UTF8.GetString(error, 0, end < 0 ? error.Length : end);
        }

        [DllImport(Lib)] internal static extern int orrery_system_from_json(byte[] text, UIntPtr length,
                                                                            out Native.SystemHandle system, byte[] error, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_systems_from_json(byte[] text, UIntPtr length, out ListHandle list,
                                                                             byte[] error, UIntPtr size);
        [DllImport(Lib)] internal static extern UIntPtr orrery_system_list_count(ListHandle list);
        [DllImport(Lib)] internal static extern IntPtr orrery_system_list_at(ListHandle list, UIntPtr index);
        [DllImport(Lib)] internal static extern Native.SystemHandle orrery_system_copy(IntPtr s);
        [DllImport(Lib)] internal static extern void orrery_system_list_free(IntPtr list);
        [DllImport(Lib)] internal static extern UIntPtr orrery_system_saved_json(SafeHandle s, byte[] buf, UIntPtr size);
        [DllImport(Lib)] internal static extern UIntPtr orrery_system_list_saved_json(ListHandle list, byte[] buf, UIntPtr size);
    }
}
