// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Plays the lockstep harness's scripted games (web/tools/lockstep.c) through
// the installed Brumvik.dll and prints, per seed, the hash of what the host
// sees and of the saved world: the same lines as the C program. Then checks
// that wrong use is refused with exceptions.
// Usage: mono consumer.exe [first_seed] [seeds] [ticks] [bench]
// With bench, plays without hashing and prints nanoseconds per tick (best of 5).
using System;
using Brumvik;

static class Consumer
{
    const int SpawnEvery = 25, PlayerSpeed = 5;
    const ulong FnvOffset = 1469598103934665603UL;

    static ulong Fnv(ulong h, int value)
    {
        for (int i = 0; i < 4; ++i)
            h = (h ^ (byte)(value >> (8 * i))) * 1099511628211UL;
        return h;
    }

    static ulong Fnv(ulong h, int[] values)
    {
        foreach (int v in values) h = Fnv(h, v);
        return h;
    }

    // The script's own generator, apart from the library's.
    static uint ScriptNext(ref uint s)
    {
        s = unchecked(s * 1664525u + 1013904223u);
        return s >> 8;
    }

    static void Play(ulong seed, int ticks, bool hash, out ulong seen, out ulong saved)
    {
        using (var world = new World())
        {
            var enemies = new Enemy[Limits.MaxEnemies];
            var render = new RenderData();
            int px = 380, py = 500, cooldown = 0, score = 0, lives = 1000000;
            uint script = unchecked((uint)seed * 2654435761u + 1u);
            seen = FnvOffset;
            world.SeedRandom(seed);
            world.InitGameSession();
            for (int t = 0; t < ticks; ++t)
            {
                if (t % SpawnEvery == 0)
                {
                    int pattern = (int)(ScriptNext(ref script) % 17);
                    int ai = (int)(ScriptNext(ref script) % 9);
                    int shot = (int)(ScriptNext(ref script) % 8);
                    int x = 40 + (int)(ScriptNext(ref script) % 720);
                    world.OrderSpawnEnemy(enemies, ai, pattern, x, -20, shot);
                }
                int keys = (int)(ScriptNext(ref script) % 32) | Keys.Fire;
                int weapon = (t / 300) % 3;
                world.MovePlayerAndShoot(keys, ref px, ref py, PlayerSpeed, ref cooldown, weapon);
                world.UpdateGameObjects(enemies, 1 + (t / 500) % 5, px, py, ref score, ref lives, weapon);
                world.GetRenderData(render);
                if (!hash)
                    continue;
                foreach (var e in enemies)
                {
                    seen = Fnv(Fnv(Fnv(seen, e.Active), e.X), e.Y);
                    seen = Fnv(Fnv(Fnv(seen, e.MovePattern), e.Vx), e.Vy);
                    seen = Fnv(Fnv(Fnv(seen, e.ShotTimer), e.AiType), e.ShotPattern);
                }
                seen = Fnv(Fnv(seen, score), lives);
                seen = Fnv(Fnv(Fnv(seen, render.EbActive), render.EbX), render.EbY);
            }
            saved = FnvOffset;
            foreach (byte b in world.Save())
                saved = (saved ^ b) * 1099511628211UL;
        }
    }

    // Spawning by field name places what the positional call places; the
    // built-in world saves, loads and reports as a world does; the plain code
    // plays the same game.
    static bool NewCallsAgree()
    {
        var world = new World();
        Enemy[] byName = new Enemy[3], byOrder = new Enemy[3];
        bool ok = world.SpawnEnemy(byName, new EnemySpec { X = 400, Y = -30, MovePattern = 3, AiType = 5, ShotPattern = 1 }) == 0;
        world.OrderSpawnEnemy(byOrder, 5, 3, 400, -30, 1);
        ok &= byName[0].Equals(byOrder[0]) && byName[0].ShotTimer == 20;
        ok &= world.SpawnEnemy(byName, new EnemySpec()) == 1 && byName[1].MovePattern == 0;
        world.SeedRandom(3);
        ClassicWorld.Load(world.Save());
        ok &= ClassicWorld.Hash() == world.Hash();
        var events = new TickEvents();
        ClassicWorld.GetTickEvents(events);
        ok &= events.GoneCount == 0 && events.ShipHitBy == -1;
        ok &= Refuses<BrumvikException>("the built-in world loading zeros", () => ClassicWorld.Load(new byte[16]));
        ok &= Brumvik.Library.VersionString() == Limits.Version;
        ok &= Brumvik.Library.Version() == 10000 * int.Parse(Limits.Version.Split('.')[0])
              + 100 * int.Parse(Limits.Version.Split('.')[1]) + int.Parse(Limits.Version.Split('.')[2]);
        var shield = new World();
        var still = new Enemy[Limits.MaxEnemies];
        int sScore = 0, sLives = 3;
        shield.OrderSpawnEnemy(still, 0, 13, 400, 300, 0);  // keeps still, fires rings of 8
        var fired = new TickEvents();
        do { shield.UpdateGameObjects(still, 0, 380, 500, ref sScore, ref sLives, Weapon.Spread); shield.GetTickEvents(fired); }
        while (fired.EnemyBulletsFired == 0);
        ok &= shield.ClearEnemyBullets(400, 300, 10) == 0 && shield.ClearEnemyBullets(0, 0, -1) == 8;
        shield.SetInvincible(Header.MAX_INVINCIBLE_TICKS + 5);
        var acts = shield.GetHostActions();
        ok &= acts.EnemyBulletsCleared == 8 && acts.InvincibleSet == Header.MAX_INVINCIBLE_TICKS;
        shield.Dispose();
        int paths = CodePaths.Current;
        CodePaths.KeepPlain(true);
        ok &= CodePaths.Current == 0;
        CodePaths.KeepPlain(false);
        ok &= CodePaths.Current == paths;
        world.Dispose();
        Console.Error.WriteLine("the 1.1 calls: " + (ok ? "as the C calls" : "NOT AS THE C CALLS"));
        return ok;
    }

    // The 1.0 names (World.SpawnEnemy, World.Update, Classic) still play the same game.
    static bool OldNamesPlayTheSameGame()
    {
#pragma warning disable 618
        var world = new World();
        Enemy[] a = new Enemy[Limits.MaxEnemies], b = new Enemy[Limits.MaxEnemies];
        int ax = 380, ay = 500, ac = 0, ascore = 0, alives = 3, bx = 380, by = 500, bc = 0, bscore = 0, blives = 3;
        world.SeedRandom(9);
        world.InitGameSession();
        ClassicWorld.SeedRandom(9);
        Classic.InitGameSession();
        for (int t = 0; t < 600; ++t)
        {
            if (t % 40 == 0)
            {
                world.SpawnEnemy(a, t % 8, t / 40 % 17, 60 + t % 600, -20, 3);
                Classic.OrderSpawnEnemy(b, t % 8, t / 40 % 17, 60 + t % 600, -20, 3);
            }
            world.MovePlayerAndShoot(Keys.Fire | (t * 7 % 16), ref ax, ref ay, 5, ref ac, Weapon.Spread);
            Classic.MovePlayerAndShoot(Keys.Fire | (t * 7 % 16), ref bx, ref by, 5, ref bc, Weapon.Spread);
            world.Update(a, 2, ax, ay, ref ascore, ref alives, Weapon.Spread);
            Classic.UpdateGameObjects(b, 2, bx, by, ref bscore, ref blives, Weapon.Spread);
        }
        bool same = world.Hash() == Classic.Hash() && ascore == bscore && ascore > 0;
#pragma warning restore 618
        world.Dispose();
        Console.Error.WriteLine("the 1.0 names: " + (same ? "the same game" : "A DIFFERENT GAME"));
        return same;
    }

    static bool Refuses<T>(string what, Action call) where T : Exception
    {
        try { call(); }
        catch (T e) { Console.Error.WriteLine("refused as expected: " + what + ": " + e.Message); return true; }
        Console.Error.WriteLine("NOT refused: " + what);
        return false;
    }

    static int Main(string[] args)
    {
        ulong first = args.Length > 0 ? ulong.Parse(args[0]) : 1;
        ulong seeds = args.Length > 1 ? ulong.Parse(args[1]) : 20;
        int ticks = args.Length > 2 ? int.Parse(args[2]) : 3000;
        ulong unusedSeen, unusedSaved;
        if (args.Length > 3 && args[3] == "bench")
        {
            double best = double.MaxValue;
            for (int round = 0; round < 5; ++round)
            {
                var clock = System.Diagnostics.Stopwatch.StartNew();
                for (ulong seed = first; seed < first + seeds; ++seed)
                    Play(seed, ticks, false, out unusedSeen, out unusedSaved);
                best = Math.Min(best, clock.Elapsed.TotalMilliseconds * 1e6 / ((double)seeds * ticks));
            }
            Console.WriteLine("ns_per_tick {0:F1}", best);
            return 0;
        }
        for (ulong seed = first; seed < first + seeds; ++seed)
        {
            ulong seen, saved;
            Play(seed, ticks, true, out seen, out saved);
            Console.WriteLine("{0} {1:x16} {2:x16}", seed, seen, saved);
        }

        var w = new World();
        var events = new TickEvents();
        var enemies = new Enemy[Limits.MaxEnemies];
        int px = 380, py = 500, cooldown = 0, score = 0, lives = 3, destroyed = 0;
        w.SeedRandom(5);
        w.InitGameSession();
        for (int t = 0; t < 1500; ++t)
        {
            if (t % 30 == 0) w.OrderSpawnEnemy(enemies, 0, 1, 100 + t % 600, 20, 0);
            int before = score;
            w.MovePlayerAndShoot(Keys.Fire | (t * 7 % 16), ref px, ref py, 5, ref cooldown, Weapon.Twin);
            w.UpdateGameObjects(enemies, 0, px, py, ref score, ref lives, Weapon.Twin);
            w.GetTickEvents(events);
            int kills = 0;
            for (int i = 0; i < events.GoneCount; ++i)
                if (events.Gone[i].Cause == Gone.Destroyed) ++kills;
            if (score - before != 100 * kills)
            {
                Console.Error.WriteLine("tick events disagree with the score at tick " + t);
                return 1;
            }
            destroyed += kills;
        }
        Console.Error.WriteLine("tick events: " + destroyed + " enemies destroyed, each in the score");
        int inv;
        bool ok = Refuses<ArgumentException>("render arrays of 4 entries",
            () => w.GetRenderData(out inv, new int[4], new int[128], new int[128], new int[128], new int[128], new int[128]));
        ok &= Refuses<BrumvikException>("a save into 16 bytes", () => w.Save(new byte[16]));
        ok &= Refuses<BrumvikException>("loading zeros", () => w.Load(new byte[World.SaveSize]));
        string firstDifference;
        var copy = new World();
        copy.Load(w.Save());
        int same = World.DiffSaves(copy.Save(), w.Save(), out firstDifference);
        ok &= copy.Hash() == w.Hash() && same == 0;
        copy.SeedRandom(6);
        int apart = World.DiffSaves(copy.Save(), w.Save(), out firstDifference);
        ok &= copy.Hash() != w.Hash() && apart > 0;
        Console.Error.WriteLine("hash and diff: " + firstDifference);
        ok &= Refuses<BrumvikException>("a diff of a save and zeros", () => World.DiffSaves(w.Save(), new byte[World.SaveSize], out firstDifference));
        copy.Dispose();
        w.Dispose();
        ok &= Refuses<ObjectDisposedException>("a disposed world", () => w.InitGameSession());
        ok &= OldNamesPlayTheSameGame();
        ok &= NewCallsAgree();
        return ok ? 0 : 1;
    }
}
