-- wrk script: one player per connection (run wrk with as many threads as connections), each
-- looping login -> config_info -> game_start -> game_over. Every login rotates the token.
-- Settled fight ids are appended to ACKED_DIR/acked-<n>.txt as soon as their reply arrives,
-- so a run killed part-way can be checked against the database afterwards.

local counter = 0
local threads = {}

function setup(thread)
    counter = counter + 1
    thread:set("n", counter)
    table.insert(threads, thread)
end

function init(args)
    device = "bench-" .. n
    step = 0
    token = ""
    fight = 0
    settled = 0
    refused = 0
    answered = 0
    local dir = os.getenv("ACKED_DIR")
    if dir then
        acked = io.open(dir .. "/acked-" .. n .. ".txt", "a")
    end
end

local base = "/v1/user/"

function request()
    if step == 0 then
        return wrk.format("GET", base .. "login?channelID=0&mac=" .. device)
    elseif step == 1 then
        return wrk.format("GET", base .. "config_info?utoken=" .. token)
    elseif step == 2 then
        return wrk.format("GET", base .. "game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=" .. token)
    else
        return wrk.format("GET", base .. "game_over?fightID=" .. fight ..
            "&gold=60&item0_count=0&item1_count=0&item2_count=0&maxRange=500&record=1560&utoken=" .. token)
    end
end

function response(status, headers, body)
    answered = answered + 1
    if status ~= 200 then
        refused = refused + 1
        step = 0
        return
    end
    local ret = tonumber(string.match(body, '"ret":(%-?%d+)'))
    if step == 0 then
        token = string.match(body, '"utoken":"(%x+)"') or ""
        step = 1
    elseif step == 1 then
        step = 2
    elseif step == 2 then
        fight = tonumber(string.match(body, '"fightID":(%d+)')) or 0
        if ret == 30 then step = 3 else refused = refused + 1; step = 0 end
    else
        if ret == 26 then
            settled = settled + 1
            if acked then
                acked:write(fight, "\n")
                acked:flush()
            end
        else
            refused = refused + 1
        end
        step = 0
    end
end

function done(summary, latency, requests)
    local s, r, served = 0, 0, 0
    for _, t in ipairs(threads) do
        s = s + t:get("settled")
        r = r + t:get("refused")
        if t:get("answered") > 0 then served = served + 1 end
    end
    io.write(string.format("requests/s: %.0f\n", summary.requests / (summary.duration / 1e6)))
    io.write(string.format("latency p50: %.2f ms  p99: %.2f ms  max: %.2f ms\n",
        latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
    io.write(string.format("runs settled: %d  refused or failed: %d  socket errors: %d\n", s,
        r, summary.errors.connect + summary.errors.read + summary.errors.write +
        summary.errors.timeout))
    io.write(string.format("connections served: %d of %d\n", served, #threads))
end
