-- wrk script for the leaderboard service: CALL (environment) picks the call, TICKETS names the
-- file of session tickets to spread the requests over.
--   board   GetLeaderboard, 11 rows from a random start among the first 1000 positions
--   around  GetLeaderboardAroundPlayer of the ticket's player, 1 row
--   update  UpdatePlayerStatistics with a random value from 0 to 2934
local call = os.getenv("CALL") or "board"
local tickets = {}
for line in io.lines(os.getenv("TICKETS")) do
  if #line > 0 then tickets[#tickets + 1] = line end
end

local counter = 0
function init(args)
  math.randomseed(os.time() + math.floor(os.clock() * 1000000) + counter)
end

local paths = {
  board = "/Client/GetLeaderboard",
  around = "/Client/GetLeaderboardAroundPlayer",
  update = "/Client/UpdatePlayerStatistics",
}

function request()
  counter = counter + 1
  local body
  if call == "board" then
    body = string.format('{"StatisticName":"total_score","StartPosition":%d,"MaxResultsCount":11}',
                         math.random(0, 999))
  elseif call == "around" then
    body = '{"StatisticName":"total_score","MaxResultsCount":1}'
  else
    body = string.format('{"Statistics":[{"StatisticName":"total_score","Value":%d}]}', math.random(0, 2934))
  end
  local headers = {
    ["Content-Type"] = "application/json",
    ["X-Authorization"] = tickets[math.random(#tickets)],
  }
  return wrk.format("POST", paths[call], headers, body)
end

function done(summary, latency, requests)
  io.write(string.format("RESULT %s requests=%d seconds=%.2f rps=%.0f p50_ms=%.2f p99_ms=%.2f errors=%d non2xx=%d\n",
    call, summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
    summary.errors.status))
end
