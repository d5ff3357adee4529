// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// brumvik for C#: the game logic of a 2D shoot-'em-up, through P/Invoke to the
// native libbrumvik (libbrumvik.so, brumvik.dll, libbrumvik.dylib).
//
//   using (var world = new Brumvik.World()) {
//       var enemies = new Brumvik.Enemy[Brumvik.Limits.MaxEnemies];
//       world.SeedRandom(42);
//       world.InitGameSession();
//       world.OrderSpawnEnemy(enemies, aiType: 0, movePattern: 3, x: 400, y: -30, shotPattern: 1);
//       world.MovePlayerAndShoot(Keys.Fire, ref px, ref py, 5, ref cooldown, Weapon.Spread);
//       world.UpdateGameObjects(enemies, difficulty, px, py, ref score, ref lives, Weapon.Spread);
//   }
//
// A World takes one call at a time; distinct worlds may run on different
// threads. The ClassicWorld class reaches the library's built-in world under a lock.
using System;
using System.Runtime.InteropServices;

namespace Brumvik
{
    /// <summary>The enemy record shared with the library: nine int32, 36 bytes, as in C.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Enemy
    {
        public int Active;       // 0 free; nonzero present
        public int X, Y;         // pixels, y downward
        public int MovePattern;  // 0..16
        public int Vx, Vy;       // hundredths of a pixel per tick
        public int ShotTimer;    // ticks to the next shot
        public int AiType;       // evasion profile, 0 never evades
        public int ShotPattern;  // 0..7
    }

    /// <summary>What the host's own calls did since the last tick began, as BrumvikHostActions.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct HostActions
    {
        public int EnemyBulletsCleared;  // freed by ClearEnemyBullets
        public int InvincibleSet;        // set by SetInvincible; -1 if not called
    }

    /// <summary>An enemy to spawn, its fields named; zero is every field's default:
    /// <c>new EnemySpec { X = 400, Y = -30, MovePattern = 3, ShotPattern = 1 }</c>.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct EnemySpec
    {
        public int X, Y;         // pixels
        public int MovePattern;  // 0..16
        public int AiType;       // evasion profile, 0 never evades
        public int ShotPattern;  // 0..7
    }

    /// <summary>The native library loaded at run time.</summary>
    public static class Library
    {
        /// <summary>Its version as one number, MAJOR * 10000 + MINOR * 100 + PATCH (1.1.0 is 10100).</summary>
        public static int Version() { return Native.BrumvikVersion(); }

        /// <summary>Its version as text, "MAJOR.MINOR.PATCH".</summary>
        public static string VersionString() { return Marshal.PtrToStringAnsi(Native.BrumvikVersionString()); }
    }

    /// <summary>The code the library runs: the processor's best, or the plain code.</summary>
    public static class CodePaths
    {
        /// <summary>The Header.CODE_* bits in use now; 0 for the plain code.</summary>
        public static int Current { get { return Native.BrumvikGetCodePaths(); } }

        /// <summary>true: the plain code from now on (the same bits); false: the processor's best.</summary>
        public static void KeepPlain(bool plain) { Native.BrumvikKeepPlainCode(plain ? 1 : 0); }
    }

    public static class Limits
    {
        public const int FieldWidth = Header.FIELD_WIDTH, FieldHeight = Header.FIELD_HEIGHT;  // pixels
        public const int MaxBullets = Header.MAX_BULLETS;  // slots per side
        public const int MaxEnemies = Header.MAX_ENEMIES;  // records the library processes
        public const string Version = "1.1.0";                  // the library's version
    }

    public static class Keys
    {
        public const int Left = Header.KEY_LEFT, Up = Header.KEY_UP, Right = Header.KEY_RIGHT,
                         Down = Header.KEY_DOWN, Fire = Header.KEY_FIRE;
    }

    public static class Weapon
    {
        public const int Spread = Header.WEAPON_SPREAD, Weave = Header.WEAPON_WEAVE, Twin = Header.WEAPON_TWIN;
    }

    /// <summary>Why an enemy left the game during a tick, and what hit the ship.</summary>
    public static class Gone
    {
        public const int Destroyed = Header.GONE_DESTROYED, Rammed = Header.GONE_RAMMED,
                         Escaped = Header.GONE_ESCAPED;
    }

    public static class ShipHit
    {
        public const int Unhurt = Header.SHIP_UNHURT, ByBullet = Header.SHIP_HIT_BY_BULLET,
                         ByEnemy = Header.SHIP_HIT_BY_ENEMY;
    }

    /// <summary>One enemy that left the game: its slot, cause (Gone.*), the bullet's slot or -1, where.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct EnemyGone
    {
        public int Slot, Cause, Bullet, X, Y;
    }

    /// <summary>What a tick did besides moving things, as BrumvikTickEvents.</summary>
    public sealed class TickEvents
    {
        internal const int Words = 1 + 5 * Limits.MaxEnemies + 5;
        public readonly EnemyGone[] Gone = new EnemyGone[Limits.MaxEnemies];
        public int GoneCount;         // entries of Gone in use, in the order the enemies went
        public int ShipHit;           // ShipHit.*
        public int ShipHitBy;         // the enemy bullet's or the rammer's slot; -1 if unhurt
        public int ShipHitX, ShipHitY;
        public int EnemyBulletsFired;

        // From the BrumvikTickEvents record, as int32 words.
        internal unsafe void Decode(int* words)
        {
            GoneCount = words[0];
            for (int i = 0; i < Limits.MaxEnemies; ++i)
            {
                int* g = words + 1 + 5 * i;
                Gone[i] = new EnemyGone { Slot = g[0], Cause = g[1], Bullet = g[2], X = g[3], Y = g[4] };
            }
            int* ship = words + 1 + 5 * Limits.MaxEnemies;
            ShipHit = ship[0];
            ShipHitBy = ship[1];
            ShipHitX = ship[2];
            ShipHitY = ship[3];
            EnemyBulletsFired = ship[4];
        }
    }

    /// <summary>A save or load the library refused; Status is its status code.</summary>
    public sealed class BrumvikException : Exception
    {
        public readonly int Status;
        public BrumvikException(int status)
            : base(Marshal.PtrToStringAnsi(Native.BrumvikDescribeStatus(status)) + " (status " + status + ")")
        {
            Status = status;
        }
    }

    /// <summary>Every function of brumvik.h, as declared there.</summary>
    public static class Native
    {
        const string Library = "brumvik";

        [DllImport(Library)] public static extern void InitGameSession();
        [DllImport(Library)] public static extern unsafe void OrderSpawnEnemy(Enemy* enemies, int nEnemies, int aiType, int movePattern, int x, int y, int shotPattern);
        [DllImport(Library)] public static extern void MovePlayerAndShoot(int keys, ref int px, ref int py, int speed, ref int cooldown, int shotType);
        [DllImport(Library)] public static extern unsafe void UpdateGameObjects(Enemy* enemies, int nEnemies, int difficulty, int px, int py, ref int score, ref int lives, int shotType);
        [DllImport(Library)] public static extern unsafe void GetRenderData(int* invincible, int* pbKind, int* pbX, int* pbY, int* ebActive, int* ebX, int* ebY);
        [DllImport(Library)] public static extern void SeedRandom(ulong seed);

        [DllImport(Library)] public static extern IntPtr BrumvikCreateWorld();
        [DllImport(Library)] public static extern void BrumvikDestroyWorld(IntPtr world);
        [DllImport(Library)] public static extern UIntPtr BrumvikGetWorldSize();
        [DllImport(Library)] public static extern UIntPtr BrumvikGetWorldAlignment();
        [DllImport(Library)] public static extern IntPtr BrumvikInitWorld(IntPtr memory, UIntPtr size);
        [DllImport(Library)] public static extern void BrumvikInitGameSession(IntPtr world);
        [DllImport(Library)] public static extern unsafe void BrumvikOrderSpawnEnemy(IntPtr world, Enemy* enemies, int nEnemies, int aiType, int movePattern, int x, int y, int shotPattern);
        [DllImport(Library)] public static extern void BrumvikMovePlayerAndShoot(IntPtr world, int keys, ref int px, ref int py, int speed, ref int cooldown, int shotType);
        [DllImport(Library)] public static extern unsafe void BrumvikUpdateGameObjects(IntPtr world, Enemy* enemies, int nEnemies, int difficulty, int px, int py, ref int score, ref int lives, int shotType);
        [DllImport(Library)] public static extern unsafe void BrumvikGetRenderData(IntPtr world, int* invincible, int* pbKind, int* pbX, int* pbY, int* ebActive, int* ebX, int* ebY);
        [DllImport(Library)] public static extern void BrumvikSeedRandom(IntPtr world, ulong seed);
        [DllImport(Library)] public static extern unsafe void BrumvikGetTickEvents(IntPtr world, int* events);
        [DllImport(Library)] public static extern UIntPtr BrumvikGetSaveSize();
        [DllImport(Library)] public static extern unsafe int BrumvikSaveWorld(IntPtr world, byte* buffer, UIntPtr size);
        [DllImport(Library)] public static extern unsafe int BrumvikLoadWorld(IntPtr world, byte* buffer, UIntPtr size);
        [DllImport(Library)] public static extern IntPtr BrumvikDescribeStatus(int status);
        [DllImport(Library)] public static extern unsafe int BrumvikDiffSaves(byte* a, UIntPtr aSize, byte* b, UIntPtr bSize, byte* text, UIntPtr textSize, out int differing);
        [DllImport(Library)] public static extern ulong BrumvikHashWorld(IntPtr world);
        [DllImport(Library)] public static extern ulong BrumvikHashClassicWorld();
        [DllImport(Library)] public static extern unsafe int BrumvikSpawnEnemy(IntPtr world, Enemy* enemies, int nEnemies, ref EnemySpec spec);
        [DllImport(Library)] public static extern unsafe int BrumvikSpawnClassicEnemy(Enemy* enemies, int nEnemies, ref EnemySpec spec);
        [DllImport(Library)] public static extern unsafe void BrumvikGetClassicTickEvents(int* events);
        [DllImport(Library)] public static extern unsafe int BrumvikSaveClassicWorld(byte* buffer, UIntPtr size);
        [DllImport(Library)] public static extern unsafe int BrumvikLoadClassicWorld(byte* buffer, UIntPtr size);
        [DllImport(Library)] public static extern int BrumvikGetCodePaths();
        [DllImport(Library)] public static extern int BrumvikClearEnemyBullets(IntPtr world, int x, int y, int radius);
        [DllImport(Library)] public static extern void BrumvikSetInvincible(IntPtr world, int ticks);
        [DllImport(Library)] public static extern void BrumvikGetHostActions(IntPtr world, out HostActions actions);
        [DllImport(Library)] public static extern int BrumvikVersion();
        [DllImport(Library)] public static extern IntPtr BrumvikVersionString();
        [DllImport(Library)] public static extern void BrumvikKeepPlainCode(int plain);

        /// <summary>Throws unless Enemy is laid out as the C record; World and Classic call it first.</summary>
        public static void CheckLayout()
        {
            string[] fields = { "Active", "X", "Y", "MovePattern", "Vx", "Vy", "ShotTimer", "AiType", "ShotPattern" };
            bool ok = Marshal.SizeOf(typeof(Enemy)) == 36;
            for (int i = 0; i < fields.Length; ++i)
                ok &= (int)Marshal.OffsetOf(typeof(Enemy), fields[i]) == 4 * i;
            if (!ok)
                throw new InvalidOperationException("Brumvik.Enemy is not laid out as the C Enemy record");
        }

        internal static int Count(Span<Enemy> enemies)
        {
            return Math.Min(enemies.Length, Limits.MaxEnemies);
        }

        internal static void Require(int length, string name)
        {
            if (length < Limits.MaxBullets)
                throw new ArgumentException(name + " needs " + Limits.MaxBullets + " entries, not " + length, name);
        }
    }

    /// <summary>What a host draws: the invulnerability counter and both sides' 128 slots.</summary>
    public sealed class RenderData
    {
        public int Invincible;
        public readonly int[] PbKind = new int[Limits.MaxBullets], PbX = new int[Limits.MaxBullets], PbY = new int[Limits.MaxBullets];
        public readonly int[] EbActive = new int[Limits.MaxBullets], EbX = new int[Limits.MaxBullets], EbY = new int[Limits.MaxBullets];
    }

    /// <summary>An independent game: both sides' bullets, tick counters, invulnerability and the random generator.</summary>
    public sealed class World : IDisposable
    {
        IntPtr handle;

        public World()
        {
            Native.CheckLayout();
            handle = Native.BrumvikCreateWorld();
            if (handle == IntPtr.Zero)
                throw new OutOfMemoryException("brumvik: no memory for a world");
        }

        ~World() { Free(); }

        public void Dispose()
        {
            Free();
            GC.SuppressFinalize(this);
        }

        void Free()
        {
            if (handle != IntPtr.Zero)
                Native.BrumvikDestroyWorld(handle);
            handle = IntPtr.Zero;
        }

        IntPtr Handle
        {
            get
            {
                if (handle == IntPtr.Zero)
                    throw new ObjectDisposedException("Brumvik.World");
                return handle;
            }
        }

        public static int SaveSize { get { return (int)Native.BrumvikGetSaveSize(); } }

        public void InitGameSession() { Native.BrumvikInitGameSession(Handle); }

        public void SeedRandom(ulong seed) { Native.BrumvikSeedRandom(Handle, seed); }

        /// <summary>Places an enemy in the lowest free slot (nothing if all are taken). As the C call: aiType before movePattern.</summary>
        public unsafe void OrderSpawnEnemy(Span<Enemy> enemies, int aiType, int movePattern, int x, int y, int shotPattern)
        {
            fixed (Enemy* e = &MemoryMarshal.GetReference(enemies))
                Native.BrumvikOrderSpawnEnemy(Handle, e, Native.Count(enemies), aiType, movePattern, x, y, shotPattern);
        }

        /// <summary>Places the enemy spec names in the lowest free slot; returns the slot, or -1 when all are taken.</summary>
        public unsafe int SpawnEnemy(Span<Enemy> enemies, EnemySpec spec)
        {
            fixed (Enemy* e = &MemoryMarshal.GetReference(enemies))
                return Native.BrumvikSpawnEnemy(Handle, e, Native.Count(enemies), ref spec);
        }

        [Obsolete("Renamed OrderSpawnEnemy, as the C call")]
        public void SpawnEnemy(Span<Enemy> enemies, int aiType, int movePattern, int x, int y, int shotPattern)
        {
            OrderSpawnEnemy(enemies, aiType, movePattern, x, y, shotPattern);
        }

        /// <summary>One tick of the player: move, clamp, count down, fire a volley.</summary>
        public void MovePlayerAndShoot(int keys, ref int px, ref int py, int speed, ref int cooldown, int shotType)
        {
            Native.BrumvikMovePlayerAndShoot(Handle, keys, ref px, ref py, speed, ref cooldown, shotType);
        }

        /// <summary>One tick of the world on a whole array (Mono makes spans of arrays slowly).</summary>
        public unsafe void UpdateGameObjects(Enemy[] enemies, int difficulty, int px, int py, ref int score, ref int lives, int shotType)
        {
            if (enemies == null) throw new ArgumentNullException("enemies");
            fixed (Enemy* e = enemies)
                Native.BrumvikUpdateGameObjects(Handle, e, Math.Min(enemies.Length, Limits.MaxEnemies), difficulty, px, py, ref score, ref lives, shotType);
        }

        /// <summary>One tick of the world: bullets, hits, every enemy's turn.</summary>
        public unsafe void UpdateGameObjects(Span<Enemy> enemies, int difficulty, int px, int py, ref int score, ref int lives, int shotType)
        {
            fixed (Enemy* e = &MemoryMarshal.GetReference(enemies))
                Native.BrumvikUpdateGameObjects(Handle, e, Native.Count(enemies), difficulty, px, py, ref score, ref lives, shotType);
        }

        [Obsolete("Renamed UpdateGameObjects, as the C call")]
        public void Update(Enemy[] enemies, int difficulty, int px, int py, ref int score, ref int lives, int shotType)
        {
            UpdateGameObjects(enemies, difficulty, px, py, ref score, ref lives, shotType);
        }

        [Obsolete("Renamed UpdateGameObjects, as the C call")]
        public void Update(Span<Enemy> enemies, int difficulty, int px, int py, ref int score, ref int lives, int shotType)
        {
            UpdateGameObjects(enemies, difficulty, px, py, ref score, ref lives, shotType);
        }

        /// <summary>Copies what the host draws into host arrays of at least 128 entries each.</summary>
        public unsafe void GetRenderData(out int invincible, Span<int> pbKind, Span<int> pbX, Span<int> pbY,
                                         Span<int> ebActive, Span<int> ebX, Span<int> ebY)
        {
            Native.Require(pbKind.Length, "pbKind"); Native.Require(pbX.Length, "pbX"); Native.Require(pbY.Length, "pbY");
            Native.Require(ebActive.Length, "ebActive"); Native.Require(ebX.Length, "ebX"); Native.Require(ebY.Length, "ebY");
            int inv;
            fixed (int* k = &MemoryMarshal.GetReference(pbKind), px = &MemoryMarshal.GetReference(pbX), py = &MemoryMarshal.GetReference(pbY))
            fixed (int* a = &MemoryMarshal.GetReference(ebActive), ex = &MemoryMarshal.GetReference(ebX), ey = &MemoryMarshal.GetReference(ebY))
                Native.BrumvikGetRenderData(Handle, &inv, k, px, py, a, ex, ey);
            invincible = inv;
        }

        public unsafe void GetRenderData(RenderData into)
        {
            fixed (int* inv = &into.Invincible, k = into.PbKind, px = into.PbX, py = into.PbY)
            fixed (int* a = into.EbActive, ex = into.EbX, ey = into.EbY)
                Native.BrumvikGetRenderData(Handle, inv, k, px, py, a, ex, ey);
        }

        /// <summary>What the last UpdateGameObjects did: enemies gone and why, the hit on the ship.</summary>
        public unsafe void GetTickEvents(TickEvents into)
        {
            int* words = stackalloc int[TickEvents.Words];
            Native.BrumvikGetTickEvents(Handle, words);
            into.Decode(words);
        }

        /// <summary>A 64-bit hash of everything the world holds, the same on every platform.</summary>
        public ulong Hash() { return Native.BrumvikHashWorld(Handle); }

        /// <summary>Frees the enemy bullets within radius px of (x, y), every one if radius is negative; returns how many.</summary>
        public int ClearEnemyBullets(int x, int y, int radius) { return Native.BrumvikClearEnemyBullets(Handle, x, y, radius); }

        /// <summary>Sets the invulnerability counter, held to 0..Header.MAX_INVINCIBLE_TICKS.</summary>
        public void SetInvincible(int ticks) { Native.BrumvikSetInvincible(Handle, ticks); }

        /// <summary>What ClearEnemyBullets and SetInvincible did since the last tick began.</summary>
        public HostActions GetHostActions()
        {
            HostActions actions;
            Native.BrumvikGetHostActions(Handle, out actions);
            return actions;
        }

        /// <summary>How two saves differ: the count of differing values, and the first as text
        /// ("enemy bullet 17 vx: 3.0999999999999996 vs 3.1"); BrumvikException if one is not intact.</summary>
        public static unsafe int DiffSaves(ReadOnlySpan<byte> a, ReadOnlySpan<byte> b, out string first)
        {
            byte* text = stackalloc byte[256];
            int differing, status;
            fixed (byte* pa = &MemoryMarshal.GetReference(a), pb = &MemoryMarshal.GetReference(b))
                status = Native.BrumvikDiffSaves(pa, (UIntPtr)a.Length, pb, (UIntPtr)b.Length, text, (UIntPtr)256, out differing);
            if (status != 0)
                throw new BrumvikException(status);
            first = Marshal.PtrToStringAnsi((IntPtr)text);
            return differing;
        }

        /// <summary>Writes the complete state into buffer; throws BrumvikException if it is refused.</summary>
        public unsafe void Save(Span<byte> buffer)
        {
            int status;
            fixed (byte* b = &MemoryMarshal.GetReference(buffer))
                status = Native.BrumvikSaveWorld(Handle, b, (UIntPtr)buffer.Length);
            if (status != 0)
                throw new BrumvikException(status);
        }

        public byte[] Save()
        {
            var buffer = new byte[SaveSize];
            Save(buffer);
            return buffer;
        }

        /// <summary>Restores a saved state; on a refusal the world is unchanged and BrumvikException says why.</summary>
        public unsafe void Load(ReadOnlySpan<byte> buffer)
        {
            int status;
            fixed (byte* b = &MemoryMarshal.GetReference(buffer))
                status = Native.BrumvikLoadWorld(Handle, b, (UIntPtr)buffer.Length);
            if (status != 0)
                throw new BrumvikException(status);
        }
    }

    /// <summary>The classic entry points, on the library's built-in world, one call at a time.</summary>
    public static class ClassicWorld
    {
        static readonly object Lock = new object();

        static ClassicWorld() { Native.CheckLayout(); }

        public static void InitGameSession() { lock (Lock) Native.InitGameSession(); }

        public static void SeedRandom(ulong seed) { lock (Lock) Native.SeedRandom(seed); }

        public static ulong Hash() { lock (Lock) return Native.BrumvikHashClassicWorld(); }

        /// <summary>As World.SpawnEnemy(enemies, spec), on the built-in world.</summary>
        public static unsafe int SpawnEnemy(Span<Enemy> enemies, EnemySpec spec)
        {
            lock (Lock)
                fixed (Enemy* e = &MemoryMarshal.GetReference(enemies))
                    return Native.BrumvikSpawnClassicEnemy(e, Native.Count(enemies), ref spec);
        }

        /// <summary>As World.GetTickEvents, on the built-in world.</summary>
        public static unsafe void GetTickEvents(TickEvents into)
        {
            int* words = stackalloc int[TickEvents.Words];
            lock (Lock) Native.BrumvikGetClassicTickEvents(words);
            into.Decode(words);
        }

        /// <summary>As World.Save, on the built-in world.</summary>
        public static unsafe byte[] Save()
        {
            var buffer = new byte[World.SaveSize];
            int status;
            fixed (byte* b = buffer)
                lock (Lock) status = Native.BrumvikSaveClassicWorld(b, (UIntPtr)buffer.Length);
            if (status != 0)
                throw new BrumvikException(status);
            return buffer;
        }

        /// <summary>As World.Load, on the built-in world: saves of either kind load.</summary>
        public static unsafe void Load(ReadOnlySpan<byte> buffer)
        {
            int status;
            fixed (byte* b = &MemoryMarshal.GetReference(buffer))
                lock (Lock) status = Native.BrumvikLoadClassicWorld(b, (UIntPtr)buffer.Length);
            if (status != 0)
                throw new BrumvikException(status);
        }

        /// <summary>As the C call: aiType before movePattern.</summary>
        public static unsafe void OrderSpawnEnemy(Span<Enemy> enemies, int aiType, int movePattern, int x, int y, int shotPattern)
        {
            lock (Lock)
                fixed (Enemy* e = &MemoryMarshal.GetReference(enemies))
                    Native.OrderSpawnEnemy(e, Native.Count(enemies), aiType, movePattern, x, y, shotPattern);
        }

        public static void MovePlayerAndShoot(int keys, ref int px, ref int py, int speed, ref int cooldown, int shotType)
        {
            lock (Lock) Native.MovePlayerAndShoot(keys, ref px, ref py, speed, ref cooldown, shotType);
        }

        public static unsafe void UpdateGameObjects(Span<Enemy> enemies, int difficulty, int px, int py, ref int score, ref int lives, int shotType)
        {
            lock (Lock)
                fixed (Enemy* e = &MemoryMarshal.GetReference(enemies))
                    Native.UpdateGameObjects(e, Native.Count(enemies), difficulty, px, py, ref score, ref lives, shotType);
        }

        public static unsafe void GetRenderData(RenderData into)
        {
            lock (Lock)
                fixed (int* inv = &into.Invincible, k = into.PbKind, px = into.PbX, py = into.PbY)
                fixed (int* a = into.EbActive, ex = into.EbX, ey = into.EbY)
                    Native.GetRenderData(inv, k, px, py, a, ex, ey);
        }
    }

    /// <summary>The 1.0 name of ClassicWorld.</summary>
    [Obsolete("Renamed ClassicWorld: the word every binding uses for the built-in world")]
    public static class Classic
    {
        public static void InitGameSession() { ClassicWorld.InitGameSession(); }
        public static void SeedRandom(ulong seed) { ClassicWorld.SeedRandom(seed); }
        public static ulong Hash() { return ClassicWorld.Hash(); }
        public static void OrderSpawnEnemy(Span<Enemy> enemies, int aiType, int movePattern, int x, int y, int shotPattern)
        {
            ClassicWorld.OrderSpawnEnemy(enemies, aiType, movePattern, x, y, shotPattern);
        }
        public static void MovePlayerAndShoot(int keys, ref int px, ref int py, int speed, ref int cooldown, int shotType)
        {
            ClassicWorld.MovePlayerAndShoot(keys, ref px, ref py, speed, ref cooldown, shotType);
        }
        public static void UpdateGameObjects(Span<Enemy> enemies, int difficulty, int px, int py, ref int score, ref int lives, int shotType)
        {
            ClassicWorld.UpdateGameObjects(enemies, difficulty, px, py, ref score, ref lives, shotType);
        }
        public static void GetRenderData(RenderData into) { ClassicWorld.GetRenderData(into); }
    }
}
