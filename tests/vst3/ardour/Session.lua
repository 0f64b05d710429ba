-- Builds a session for ardour7-export: the test signal on the master bus
-- and, when asked, Grimlift's VST 3 after it with its five parameters set.
--   ardour7-lua Session.lua <folder> <rate> <seconds> [Input Output Bypass Tone Stereo]
-- (values in the parameters' own units; a leading "m" stands for a minus
-- sign, which the interpreter would take for an option).
local folder, rate, seconds = arg[1], tonumber (arg[2]), tonumber (arg[3])
local values = {}
for i = 4, 8 do
	if arg[i] then values[#values + 1] = tonumber ((string.gsub (arg[i], "^m", "-"))) end
end

local function fail (text)
	print ("error: " .. text)
	os.exit (1)
end

AudioEngine:set_backend ("None (Dummy)", "", "")
if not create_session (folder, "grimlift", rate) then fail ("no session") end

-- Every reference to a route or processor is dropped before the session
-- closes: one collected after it crashes the interpreter at its exit.
local function build ()
	local master = Session:master_out ()
	local signal = ARDOUR.LuaAPI.new_luaproc (Session, "Grimlift Test Signal")
	if signal:isnil () then fail ("no test signal script") end
	master:add_processor_by_index (signal, 0, nil, true)

	if #values == 5 then
		local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Grimlift", ARDOUR.PluginType.VST3, "")
		if plugin:isnil () then fail ("Ardour has no Grimlift VST 3") end
		master:add_processor_by_index (plugin, 1, nil, true)
		for i = 0, 4 do
			if not ARDOUR.LuaAPI.set_processor_param (plugin, i, values[i + 1]) then fail ("parameter " .. i) end
		end
		-- The values reach the processor with the next process call; the
		-- session saves what the processor holds.
		if not ARDOUR.LuaAPI.wait_for_process_callback (4, 5000) then fail ("no process calls") end
		for i = 0, 4 do
			print ("parameter", i, ARDOUR.LuaAPI.get_processor_param (plugin, i))
		end
	end
end
build ()
collectgarbage ()
Session:save_state ("", false, false, false, false, false)
close_session ()

-- The session range, which ardour7-export renders, is written in by hand:
-- the scripting interface offers no way to make one.
local file = folder .. "/grimlift.ardour"
local f = io.open (file, "r")
if not f then fail ("no session file") end
local xml = f:read ("a")
f:close ()
local range = string.format ('<Locations><Location id="900001" name="session" start="a0" end="a%d" ' ..
	'flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>', 282240000 * seconds)
local patched, count = string.gsub (xml, "<Locations/>", range)
if count ~= 1 then fail ("the session file has no empty <Locations/>") end
f = io.open (file, "w")
f:write (patched)
f:close ()
print ("session written: " .. file)
