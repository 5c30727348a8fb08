VERSION 2.00
Begin Form frmOrders
	Caption = "Orders"
	Name                =    "frmOrders"
	Caption             =    "Orders"
	BackColor           =    -2147483648
	Width               =    8200
	Height              =    6838
	FormWidth           =    8200
	FormHeight          =    6838
	Begin Timer kdmTimer
		Name                =    "kdmTimer"
		Interval            =    100
		Enabled             =    0
		Left                =    200
		Top                 =    200
	End
	Begin Data dsCUSTOMER
		Name                =    "dsCUSTOMER"
		Caption             =    "CUSTOMER"
		Width               =    2328
		Height              =    273
		DatabaseName        =    "orders.mdb"
		Left                =    300
		Top                 =    500
	End
	Begin Label lblE1CUST_NAME
		Name                =    "lblE1CUST_NAME"
		Caption             =    "Customer Name"
		Alignment           =    0
		TabIndex            =    0
		Width               =    1500
		Height              =    273
		BackColor           =    16777215
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    823
	End
	Begin TextBox tbxE1CUST_NAME
		Name                =    "tbxE1CUST_NAME"
		Width               =    3600
		Height              =    273
		FontName            =    "Arial"
		FontSize            =    10
		Alignment           =    0
		BackColor           =    16777215
		ForeColor           =    0
		TabIndex            =    1
		DataSource          =    "dsCUSTOMER"
		DataField           =    "CUST_NAME"
		Left                =    1850
		Top                 =    823
	End
	Begin Label lblE1CUST_ID
		Name                =    "lblE1CUST_ID"
		Caption             =    "Customer Id"
		Alignment           =    0
		TabIndex            =    2
		Width               =    1200
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    1146
	End
	Begin TextBox tbxE1CUST_ID
		Name                =    "tbxE1CUST_ID"
		Width               =    2000
		Height              =    273
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    3
		DataSource          =    "dsCUSTOMER"
		DataField           =    "CUST_ID"
		Left                =    1850
		Top                 =    1146
	End
	Begin CommandButton cmdCUSTOMERNew
		Name                =    "cmdCUSTOMERNew"
		TabIndex            =    4
		Height              =    400
		Width               =    1100
		Caption             =    "New"
		Left                =    5500
		Top                 =    600
	End
	Begin CommandButton cmdCUSTOMERUpdate
		Name                =    "cmdCUSTOMERUpdate"
		TabIndex            =    5
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
		Left                =    5500
		Top                 =    1050
	End
	Begin CommandButton cmdCUSTOMERDelete
		Name                =    "cmdCUSTOMERDelete"
		TabIndex            =    6
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
		Left                =    5500
		Top                 =    1500
	End
	Begin Data dsORDERS
		Name                =    "dsORDERS"
		Caption             =    "ORDERS"
		Width               =    2022
		Height              =    273
		DatabaseName        =    "orders.mdb"
		Left                =    300
		Top                 =    2200
	End
	Begin Label lblE2ORDER_NO
		Name                =    "lblE2ORDER_NO"
		Caption             =    "Order No"
		Alignment           =    0
		TabIndex            =    7
		Width               =    900
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    2523
	End
	Begin TextBox tbxE2ORDER_NO
		Name                =    "tbxE2ORDER_NO"
		Width               =    2000
		Height              =    273
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    8
		DataSource          =    "dsORDERS"
		DataField           =    "ORDER_NO"
		Left                =    1450
		Top                 =    2523
	End
	Begin Label lblE2ORDER_DATE
		Name                =    "lblE2ORDER_DATE"
		Caption             =    "Order Date"
		Alignment           =    0
		TabIndex            =    9
		Width               =    1100
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    2846
	End
	Begin MSMask.MaskEdBox mebE2ORDER_DATE
		Name                =    "mebE2ORDER_DATE"
		Width               =    3200
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    10
		DataSource          =    "dsORDERS"
		DataField           =    "ORDER_DATE"
		Left                =    1450
		Top                 =    2846
	End
	Begin Label lblE2STATUS
		Name                =    "lblE2STATUS"
		Caption             =    "Status"
		Alignment           =    0
		TabIndex            =    11
		Width               =    700
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    3169
	End
	Begin Frame opgE2STATUS
		Name                =    "opgE2STATUS"
		Caption             =    ""
		BackColor           =    12632256
		TabIndex            =    12
		Width               =    1195
		Height              =    796
		Left                =    1450
		Top                 =    3169
		Begin OptionButton obE2STATUS1
			Name                =    "obE2STATUS1"
			Caption             =    "Open"
			Width               =    747
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    13
			Left                =    100
			Top                 =    100
		End
		Begin OptionButton obE2STATUS2
			Name                =    "obE2STATUS2"
			Caption             =    "Shipped"
			Width               =    995
			Height              =    273
			BackColor           =    12632256
			ForeColor           =    0
			TabIndex            =    14
			Left                =    100
			Top                 =    423
		End
	End
	Begin Label lblE2CUST_ID
		Name                =    "lblE2CUST_ID"
		Caption             =    "Buyer"
		Alignment           =    0
		TabIndex            =    15
		Width               =    600
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    4065
	End
	Begin TextBox tbxE2CUST_ID
		Name                =    "tbxE2CUST_ID"
		Width               =    2000
		Height              =    273
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    16
		DataSource          =    "dsORDERS"
		DataField           =    "CUST_ID"
		Left                =    1450
		Top                 =    4065
	End
	Begin CommandButton cmdORDERSNew
		Name                =    "cmdORDERSNew"
		TabIndex            =    17
		Height              =    400
		Width               =    1100
		Caption             =    "New"
		Left                =    4700
		Top                 =    2300
	End
	Begin CommandButton cmdORDERSUpdate
		Name                =    "cmdORDERSUpdate"
		TabIndex            =    18
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
		Left                =    4700
		Top                 =    2750
	End
	Begin CommandButton cmdORDERSDelete
		Name                =    "cmdORDERSDelete"
		TabIndex            =    19
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
		Left                =    4700
		Top                 =    3200
	End
	Begin Data dsORDER_LINE
		Name                =    "dsORDER_LINE"
		Caption             =    "ORDER_LINE"
		Width               =    2443
		Height              =    273
		DatabaseName        =    "orders.mdb"
		Left                =    300
		Top                 =    4638
	End
	Begin Label lblE3LINE_NO
		Name                =    "lblE3LINE_NO"
		Caption             =    "Line No"
		Alignment           =    0
		TabIndex            =    20
		Width               =    700
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    4961
	End
	Begin TextBox tbxE3LINE_NO
		Name                =    "tbxE3LINE_NO"
		Width               =    2000
		Height              =    273
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    21
		DataSource          =    "dsORDER_LINE"
		DataField           =    "LINE_NO"
		Left                =    1650
		Top                 =    4961
	End
	Begin Label lblE3QTY
		Name                =    "lblE3QTY"
		Caption             =    "Quantity"
		Alignment           =    0
		TabIndex            =    22
		Width               =    900
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    5284
	End
	Begin TextBox tbxE3QTY
		Name                =    "tbxE3QTY"
		Width               =    1200
		Height              =    273
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    8388608
		TabIndex            =    23
		DataSource          =    "dsORDER_LINE"
		DataField           =    "QTY"
		Left                =    1650
		Top                 =    5284
	End
	Begin Label lblE3LINE_ORDER_NO
		Name                =    "lblE3LINE_ORDER_NO"
		Caption             =    "Line Order No"
		Alignment           =    0
		TabIndex            =    24
		Width               =    1300
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		BackStyle           =    0
		Left                =    300
		Top                 =    5607
	End
	Begin TextBox tbxE3LINE_ORDER_NO
		Name                =    "tbxE3LINE_ORDER_NO"
		Width               =    2000
		Height              =    273
		Alignment           =    0
		BackColor           =    12632256
		ForeColor           =    0
		TabIndex            =    25
		DataSource          =    "dsORDER_LINE"
		DataField           =    "LINE_ORDER_NO"
		Left                =    1650
		Top                 =    5607
	End
	Begin CommandButton cmdORDER_LINENew
		Name                =    "cmdORDER_LINENew"
		TabIndex            =    26
		Height              =    400
		Width               =    1100
		Caption             =    "New"
		Left                =    3700
		Top                 =    4738
	End
	Begin CommandButton cmdORDER_LINEUpdate
		Name                =    "cmdORDER_LINEUpdate"
		TabIndex            =    27
		Height              =    400
		Width               =    1100
		Caption             =    "Update"
		Left                =    3700
		Top                 =    5188
	End
	Begin CommandButton cmdORDER_LINEDelete
		Name                =    "cmdORDER_LINEDelete"
		TabIndex            =    28
		Height              =    400
		Width               =    1100
		Caption             =    "Delete"
		Left                =    3700
		Top                 =    5638
	End
	Begin CommandButton cmdfrmOrdersClose
		Name                =    "cmdfrmOrdersClose"
		TabIndex            =    29
		Height              =    400
		Width               =    1100
		Left                =    6700
		Top                 =    200
		Caption             =    "Close"
	End
End
' Kadmo-Generated Global Declarations
Option Explicit
Dim bAbort As Integer
Dim bPopulated As Integer
Dim bFormLoaded As Integer
Dim nNoRepos As Integer
Dim kdmDBConn As Database
Dim FnErr As Integer
Dim nReposInProgress As Integer
Dim nButton As Integer
Dim bNoClick As Integer
Dim Statuses_List(2) As ListItem
Dim bCUSTOMERBind As Integer
Dim sCUSTOMER_Select As String
Dim bORDERSBind As Integer
Dim sORDERS_Select As String
Dim bORDER_LINEBind As Integer
Dim sORDER_LINE_Select As String
Dim bCUSTOMERUpdateFailed As Integer
Dim axCUSTOMER_Ctrl(1) As Control
Dim abCUSTOMER_Changed(1) As Integer
Dim bORDERSUpdateFailed As Integer
Dim axORDERS_Ctrl(2) As Control
Dim abORDERS_Changed(2) As Integer
Dim bORDER_LINEUpdateFailed As Integer
Dim axORDER_LINE_Ctrl(2) As Control
Dim abORDER_LINE_Changed(2) As Integer

' Kadmo-Generated Form Level Procedure
Sub CUSTOMER_Reset()
'Kadmo Generated Code Section
	bCUSTOMERBind = False
	If bFormLoaded Then
		kd_ClearChangedFlags axCUSTOMER_Ctrl(), abCUSTOMER_Changed()
	End If

End Sub

' Kadmo-Generated Form Level Procedure
Sub CUSTOMER_SetToScreen()
'Kadmo Generated Declarations
	Dim zTmpField As String
	Dim sMask As String
	Dim sValue As String
	Dim nResult As String

'Kadmo Generated Code Section
	If kd_DS_FieldsAvailable(dsCUSTOMER) Then
		dsCUSTOMER.UpdateControls
		bNoClick = True
		bNoClick = False
	End If
	CUSTOMER_Reset

End Sub

' Kadmo-Generated Form Level Procedure
Sub ORDER_LINE_Reset()
'Kadmo Generated Code Section
	bORDER_LINEBind = False
	If bFormLoaded Then
		kd_ClearChangedFlags axORDER_LINE_Ctrl(), abORDER_LINE_Changed()
	End If

End Sub

' Kadmo-Generated Form Level Procedure
Sub ORDER_LINE_SetToScreen()
'Kadmo Generated Declarations
	Dim zTmpField As String
	Dim sMask As String
	Dim sValue As String
	Dim nResult As String

'Kadmo Generated Code Section
	If kd_DS_FieldsAvailable(dsORDER_LINE) Then
		dsORDER_LINE.UpdateControls
		bNoClick = True
		bNoClick = False
	End If
	ORDER_LINE_Reset

End Sub

' Kadmo-Generated Form Level Procedure
Sub ORDERS_Reset()
'Kadmo Generated Code Section
	bORDERSBind = False
	If bFormLoaded Then
		kd_ClearChangedFlags axORDERS_Ctrl(), abORDERS_Changed()
	End If

End Sub

' Kadmo-Generated Form Level Procedure
Sub frmOrders_Repopulate()
'Kadmo Generated Code Section
	Screen.MousePointer = HOURGLASS
	nNoRepos = nNoRepos + 1
	bFormLoaded = True
	'Refresh minimal nodes
	dsCUSTOMER.RecordSource = sCUSTOMER_Select
	dsCUSTOMER.Refresh
	CUSTOMER_SetToScreen
	ORDERS_DoRefresh dsCUSTOMER
	ORDERS_SetToScreen
	ORDER_LINE_DoRefresh dsORDERS
	ORDER_LINE_SetToScreen
	nNoRepos = nNoRepos - 1
	Screen.MousePointer = ARROW

End Sub

' Kadmo-Generated Form Level Procedure
Sub ORDERS_MigrateKeys(ParentDataCtrl As Data)
'Kadmo Generated Code Section
	If kd_CurrRowExists(dsCUSTOMER) Then
		dsORDERS.Recordset.Fields("CUST_ID") = dsCUSTOMER.Recordset.Fields("CUST_ID")
		bORDERSBind = True
	End If

End Sub

' Kadmo-Generated Form Level Procedure
Sub ORDER_LINE_DoRefresh(ParentDataCtrl As Data)
'Kadmo Generated Code Section
		If dsORDER_LINE.EditMode <> dbEditNone Then
			kd_DS_Update Me, dsORDER_LINE, nNoRepos, bORDER_LINEUpdateFailed
		End If
		If ParentDataCtrl.EditMode <> DATA_EDITADD And kd_CurrRowExists(ParentDataCtrl) Then 
			'repopulate child data source
			dsORDER_LINE.RecordSource = sORDER_LINE_Select & "LINE_ORDER_NO = " & kd_SQLValue(dsORDERS, "ORDER_NO")
		Else
			'clear child data source
			nNoRepos = nNoRepos + 1
			dsORDER_LINE.Recordset.AddNew
			nNoRepos = nNoRepos - 1
			dsORDER_LINE.RecordSource = sORDER_LINE_Select & " 1=2 "
		End If
	dsORDER_LINE.Refresh

End Sub

' Kadmo-Generated Form Level Procedure
Sub ORDER_LINE_MigrateKeys(ParentDataCtrl As Data)
'Kadmo Generated Code Section
	If kd_CurrRowExists(dsORDERS) Then
		dsORDER_LINE.Recordset.Fields("LINE_ORDER_NO") = dsORDERS.Recordset.Fields("ORDER_NO")
		bORDER_LINEBind = True
	End If

End Sub

' Kadmo-Generated Form Level Procedure
Sub ORDERS_DoRefresh(ParentDataCtrl As Data)
'Kadmo Generated Code Section
		If dsORDERS.EditMode <> dbEditNone Then
			kd_DS_Update Me, dsORDERS, nNoRepos, bORDERSUpdateFailed
		End If
		If ParentDataCtrl.EditMode <> DATA_EDITADD And kd_CurrRowExists(ParentDataCtrl) Then 
			'repopulate child data source
			dsORDERS.RecordSource = sORDERS_Select & "CUST_ID = " & kd_SQLValue(dsCUSTOMER, "CUST_ID")
		Else
			'clear child data source
			nNoRepos = nNoRepos + 1
			dsORDERS.Recordset.AddNew
			nNoRepos = nNoRepos - 1
			dsORDERS.RecordSource = sORDERS_Select & " 1=2 "
		End If
	dsORDERS.Refresh

End Sub

' Kadmo-Generated Form Level Procedure
Sub ORDERS_SetToScreen()
'Kadmo Generated Declarations
	Dim zTmpField As String
	Dim sMask As String
	Dim sValue As String
	Dim nResult As String

'Kadmo Generated Code Section
	If kd_DS_FieldsAvailable(dsORDERS) Then
		dsORDERS.UpdateControls
		bNoClick = True
		If IsNull(dsORDERS.Recordset.Fields("ORDER_DATE")) Then
			zTmpField = ""
		Else
			zTmpField = dsORDERS.Recordset.Fields("ORDER_DATE")
		End If
		sValue = Trim(zTmpField)
		sMask = mebE2ORDER_DATE.Mask
		mebE2ORDER_DATE.Mask = ""
		mebE2ORDER_DATE.Text = sValue
		mebE2ORDER_DATE.Mask = sMask
		If IsNull(dsORDERS.Recordset.Fields("STATUS")) Then
			zTmpField = ""
		Else
			zTmpField = dsORDERS.Recordset.Fields("STATUS")
		End If
		If Not IsNull(zTmpField) Then
			Select Case Trim(zTmpField)
			Case "O"
			obE2STATUS1.Value = TRUE
				obE2STATUS1.SetFocus
			Case "S"
			obE2STATUS2.Value = TRUE
				obE2STATUS2.SetFocus
			Case Else
				obE2STATUS1.Value = FALSE
				obE2STATUS2.Value = FALSE
			End Select
		End If
		bNoClick = False
	End If
	ORDERS_Reset

End Sub

Sub Form_Load()
' Kadmo Generated Code Section 
	Screen.MousePointer = HOURGLASS
	bFormLoaded = FALSE
	On Error GoTo load_handler
	Set kdmDBConn = OpenDatabase("orders.mdb",FALSE,FALSE,"")
	If bAbort Then
		On Error GoTo 0
		Unload Me
		Exit Sub
	End If
	Statuses_List(0).DisplayVal = "Open"
	Statuses_List(0).DataVal = "O"
	Statuses_List(1).DisplayVal = "Shipped"
	Statuses_List(1).DataVal = "S"
	dsCUSTOMER.Connect = kdmDBConn.Connect
	dsORDERS.Connect = kdmDBConn.Connect
	dsORDER_LINE.Connect = kdmDBConn.Connect
	sCUSTOMER_Select = "SELECT CUST_NAME,CUST_ID FROM CUSTOMER"
	sORDERS_Select = "SELECT ORDER_NO,ORDER_DATE,STATUS,CUST_ID FROM ORDERS WHERE "
	dsORDERS.RecordSource = sORDERS_Select & " 1=2 "
	sORDER_LINE_Select = "SELECT LINE_NO,QTY,LINE_ORDER_NO FROM ORDER_LINE WHERE "
	dsORDER_LINE.RecordSource = sORDER_LINE_Select & " 1=2 "
	Screen.MousePointer = ARROW
	kdmTimer.Enabled = True
	Exit Sub

load_handler:
	Select Case Err
	Case 3059 'canceled by user
		bAbort = True
		Resume Next

	Case Else
		Select Case kd_ErrorPrompt(Err, "", 0, "")
			Case vbYes:
				Resume
			Case vbNo:
				bAbort = True
				Resume Next
		End Select
	End Select

End Sub

Sub kdmTimer_Timer()
' Kadmo Generated Code Section
	If kd_ObjectSet(dsCUSTOMER) = False Then Exit Sub
	If kd_ObjectSet(dsORDERS) = False Then Exit Sub
	If kd_ObjectSet(dsORDER_LINE) = False Then Exit Sub
	kdmTimer.Enabled = False
	Set axCUSTOMER_Ctrl(0) = tbxE1CUST_ID
	Set axCUSTOMER_Ctrl(1) = tbxE1CUST_NAME
	Set axORDERS_Ctrl(0) = tbxE2CUST_ID
	Set axORDERS_Ctrl(1) = mebE2ORDER_DATE
	Set axORDERS_Ctrl(2) = tbxE2ORDER_NO
	Set axORDER_LINE_Ctrl(0) = tbxE3LINE_ORDER_NO
	Set axORDER_LINE_Ctrl(1) = tbxE3QTY
	Set axORDER_LINE_Ctrl(2) = tbxE3LINE_NO
	frmOrders_Repopulate

End Sub

Sub dsCUSTOMER_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Declarations
	Static DisplayFieldTranslate(2) As TranslateItem
	Static nDFTransCount As Integer
	Dim sBuff As String
	Dim sValue As String
	Dim nResult As Integer
	Dim nMax As Integer
	Dim nIndex As Integer
	On Error Goto dsCUSTOMER_ValidationErrorHandler


' Kadmo Generated Code Section
	If bCUSTOMERBind Then
		Save = True
	End If


	'Update all child data sources
	If kd_ActionNeedsUpdate(Action) Then
		kd_DS_Update Me, dsORDERS, nNoRepos, bORDERSUpdateFailed
		If bORDERSUpdateFailed Then GoTo CUSTOMER_BadData
	End If

	nDFTransCount = 0
	If kd_PreValidate(dsCUSTOMER, Action, Save) Then
		Exit Sub
	End If


	If bFormLoaded And Save Then
		kd_SetEditMode dsCUSTOMER
		kd_SaveChangedFlags axCUSTOMER_Ctrl(), abCUSTOMER_Changed()
		If tbxE1CUST_ID.Text = "" Then
			Beep
			MsgBox("CUST_ID is a required field; record not saved!")
			GoTo CUSTOMER_BadData
		End If
		If nDFTransCount > 0 Then
			FnErr = kdmDoDisplayFieldTranslation(dsCUSTOMER, DisplayFieldTranslate(), nDFTransCount)
		End If

		nMax = UBound(axCUSTOMER_Ctrl)
		For nIndex = LBound(axCUSTOMER_Ctrl) To nMax
			 If TypeOf axCUSTOMER_Ctrl(nIndex) Is TextBox Or TypeOf axCUSTOMER_Ctrl(nIndex) Is MaskEdBox Then
				axCUSTOMER_Ctrl(nIndex).Text = Trim(axCUSTOMER_Ctrl(nIndex).Text)
				axCUSTOMER_Ctrl(nIndex).DataChanged = True
			End If
		Next
	End If

	If Save = True Then
		bCUSTOMERUpdateFailed = False
		nNoRepos = nNoRepos + 1
		dsCUSTOMER.UpdateRecord
		nNoRepos = nNoRepos - 1
		If bCUSTOMERUpdateFailed Then GoTo CUSTOMER_BadData
		Save = False
	End If
	bCUSTOMERBind = False
	Exit Sub

CUSTOMER_BadData:
	Save = False
	bCUSTOMERUpdateFailed = True
	If Action = DATA_ACTIONCLOSE Or Action = DATA_ACTIONUNLOAD Then
		Beep
		nButton = MsgBox("Changed data will be lost.  Do you wish to continue?", vbYesNo)
		If nButton = vbNo Then
			Action = DATA_ACTIONCANCEL
		Else
			bCUSTOMERUpdateFailed = False
			bCUSTOMERBind = False
			kd_ClearChangedFlags axCUSTOMER_Ctrl(), abCUSTOMER_Changed()
		End If
	Else
		Action = DATA_ACTIONCANCEL
	End If
	Exit Sub

dsCUSTOMER_ValidationErrorHandler:
		kd_RestoreChangedFlags axCUSTOMER_Ctrl(), abCUSTOMER_Changed()
	bCUSTOMERUpdateFailed = True
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub dsCUSTOMER_Reposition()
' Kadmo Generated Declarations
	Dim ds As Data

' Kadmo Generated Code Section
	If dsCUSTOMER.EditMode = DATA_EDITNONE Then
 		nNoRepos = nNoRepos + 1
		If dsCUSTOMER.Recordset.RecordCount = 0 Then
			dsCUSTOMER.Recordset.AddNew
 		End If
		nNoRepos = nNoRepos - 1
	End If
	If nNoRepos Then Exit Sub


	On Error Goto dsCUSTOMER_RepositionErrorHandler

	If bFormLoaded Then
		Screen.MousePointer = HOURGLASS
		Set ds = dsORDERS
		ORDERS_DoRefresh dsCUSTOMER
		Screen.MousePointer = ARROW
	End If

	CUSTOMER_SetToScreen
	Exit Sub

dsCUSTOMER_RepositionErrorHandler:
	If Err = 3021 Then
		If Not ds Is Nothing Then ds.Recordset.AddNew
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub tbxE1CUST_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsCUSTOMER

End Sub

Sub tbxE1CUST_ID_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsCUSTOMER

End Sub

Sub cmdCUSTOMERNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsCUSTOMER, nNoRepos, bCUSTOMERUpdateFailed
	If Not bCUSTOMERUpdateFailed Then
		tbxE1CUST_NAME.SetFocus
		CUSTOMER_SetToScreen
	End If

End Sub

Sub cmdCUSTOMERUpdate_Click()
' Kadmo Generated Code Section
	If dsCUSTOMER.EditMode = dbEditAdd Then
		bCUSTOMERBind = True
	End If
	If dsCUSTOMER.EditMode <> dbEditNone Then
		kd_DS_Update Me, dsCUSTOMER, nNoRepos, bCUSTOMERUpdateFailed
		If Not bCUSTOMERUpdateFailed Then CUSTOMER_SetToScreen
	End If

End Sub

Sub cmdCUSTOMERDelete_Click()
' Kadmo Generated Code Section
	CUSTOMER_Reset
	kd_DeleteButton dsCUSTOMER
	tbxE1CUST_NAME.SetFocus    'set focus to first field of datasource

End Sub

Sub dsORDERS_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Declarations
	Static DisplayFieldTranslate(4) As TranslateItem
	Static nDFTransCount As Integer
	Dim sBuff As String
	Dim sValue As String
	Dim nResult As Integer
	Dim nMax As Integer
	Dim nIndex As Integer
	On Error Goto dsORDERS_ValidationErrorHandler


' Kadmo Generated Code Section
	If bORDERSBind Then
		Save = True
	End If


	'Update all child data sources
	If kd_ActionNeedsUpdate(Action) Then
		kd_DS_Update Me, dsORDER_LINE, nNoRepos, bORDER_LINEUpdateFailed
		If bORDER_LINEUpdateFailed Then GoTo ORDERS_BadData
	End If

	nDFTransCount = 0
	If kd_PreValidate(dsORDERS, Action, Save) Then
		Exit Sub
	End If


	If bFormLoaded And Save Then
		kd_SetEditMode dsORDERS
		kd_SaveChangedFlags axORDERS_Ctrl(), abORDERS_Changed()
		If tbxE2ORDER_NO.Text = "" Then
			Beep
			MsgBox("ORDER_NO is a required field; record not saved!")
			GoTo ORDERS_BadData
		End If
		' Display-to-field data translation for STATUS
		Select Case TRUE
		Case obE2STATUS1.Value
			dsORDERS.Recordset.Fields("STATUS") = "O"
		Case obE2STATUS2.Value
			dsORDERS.Recordset.Fields("STATUS") = "S"
	Case Else
		dsORDERS.Recordset.Fields("STATUS") = ""
	End Select
		If nDFTransCount > 0 Then
			FnErr = kdmDoDisplayFieldTranslation(dsORDERS, DisplayFieldTranslate(), nDFTransCount)
		End If

		nMax = UBound(axORDERS_Ctrl)
		For nIndex = LBound(axORDERS_Ctrl) To nMax
			 If TypeOf axORDERS_Ctrl(nIndex) Is TextBox Or TypeOf axORDERS_Ctrl(nIndex) Is MaskEdBox Then
				axORDERS_Ctrl(nIndex).Text = Trim(axORDERS_Ctrl(nIndex).Text)
				axORDERS_Ctrl(nIndex).DataChanged = True
			End If
		Next
	End If

	If Save = True Then
		bORDERSUpdateFailed = False
		nNoRepos = nNoRepos + 1
		dsORDERS.UpdateRecord
		nNoRepos = nNoRepos - 1
		If bORDERSUpdateFailed Then GoTo ORDERS_BadData
		Save = False
	End If
	bORDERSBind = False
	Exit Sub

ORDERS_BadData:
	Save = False
	bORDERSUpdateFailed = True
	If Action = DATA_ACTIONCLOSE Or Action = DATA_ACTIONUNLOAD Then
		Beep
		nButton = MsgBox("Changed data will be lost.  Do you wish to continue?", vbYesNo)
		If nButton = vbNo Then
			Action = DATA_ACTIONCANCEL
		Else
			bORDERSUpdateFailed = False
			bORDERSBind = False
			kd_ClearChangedFlags axORDERS_Ctrl(), abORDERS_Changed()
		End If
	Else
		Action = DATA_ACTIONCANCEL
	End If
	Exit Sub

dsORDERS_ValidationErrorHandler:
		kd_RestoreChangedFlags axORDERS_Ctrl(), abORDERS_Changed()
	bORDERSUpdateFailed = True
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub dsORDERS_Reposition()
' Kadmo Generated Declarations
	Dim ds As Data

' Kadmo Generated Code Section
	If dsORDERS.EditMode = DATA_EDITNONE Then
 		nNoRepos = nNoRepos + 1
		If dsORDERS.Recordset.RecordCount = 0 Then
			dsORDERS.Recordset.AddNew
 		End If
		nNoRepos = nNoRepos - 1
	End If
	If nNoRepos Then Exit Sub


	On Error Goto dsORDERS_RepositionErrorHandler

	If bFormLoaded Then
		Screen.MousePointer = HOURGLASS
		Set ds = dsORDER_LINE
		ORDER_LINE_DoRefresh dsORDERS
		Screen.MousePointer = ARROW
	End If

	ORDERS_SetToScreen
	Exit Sub

dsORDERS_RepositionErrorHandler:
	If Err = 3021 Then
		If Not ds Is Nothing Then ds.Recordset.AddNew
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub tbxE2ORDER_NO_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsORDERS

End Sub

Sub mebE2ORDER_DATE_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsORDERS

End Sub

Sub obE2STATUS1_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bORDERSBind = True
		kd_SetEditMode dsORDERS
	End If

End Sub

Sub obE2STATUS2_Click()
' Kadmo Generated Code Section
	If bNoClick Then Exit Sub

	If bFormLoaded Then
		bORDERSBind = True
		kd_SetEditMode dsORDERS
	End If

End Sub

Sub tbxE2CUST_ID_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsORDERS

End Sub

Sub cmdORDERSNew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsORDERS, nNoRepos, bORDERSUpdateFailed
	If Not bORDERSUpdateFailed Then
		tbxE2ORDER_NO.SetFocus
		ORDERS_MigrateKeys dsCUSTOMER
		ORDERS_SetToScreen
	End If

End Sub

Sub cmdORDERSUpdate_Click()
' Kadmo Generated Code Section
	If dsORDERS.EditMode = dbEditAdd Then
		bORDERSBind = True
	End If
	If dsORDERS.EditMode <> dbEditNone Then
		kd_DS_Update Me, dsORDERS, nNoRepos, bORDERSUpdateFailed
		If Not bORDERSUpdateFailed Then ORDERS_SetToScreen
	End If

End Sub

Sub cmdORDERSDelete_Click()
' Kadmo Generated Code Section
	ORDERS_Reset
	kd_DeleteButton dsORDERS
	tbxE2ORDER_NO.SetFocus    'set focus to first field of datasource

End Sub

Sub dsORDER_LINE_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Declarations
	Static DisplayFieldTranslate(3) As TranslateItem
	Static nDFTransCount As Integer
	Dim sBuff As String
	Dim sValue As String
	Dim nResult As Integer
	Dim nMax As Integer
	Dim nIndex As Integer
	On Error Goto dsORDER_LINE_ValidationErrorHandler


' Kadmo Generated Code Section
	If bORDER_LINEBind Then
		Save = True
	End If


	nDFTransCount = 0
	If kd_PreValidate(dsORDER_LINE, Action, Save) Then
		Exit Sub
	End If


	If bFormLoaded And Save Then
		kd_SetEditMode dsORDER_LINE
		kd_SaveChangedFlags axORDER_LINE_Ctrl(), abORDER_LINE_Changed()
		If tbxE3LINE_NO.Text = "" Then
			Beep
			MsgBox("LINE_NO is a required field; record not saved!")
			GoTo ORDER_LINE_BadData
		End If
		If tbxE3LINE_ORDER_NO.Text = "" Then
			Beep
			MsgBox("LINE_ORDER_NO is a required field; record not saved!")
			GoTo ORDER_LINE_BadData
		End If
		If nDFTransCount > 0 Then
			FnErr = kdmDoDisplayFieldTranslation(dsORDER_LINE, DisplayFieldTranslate(), nDFTransCount)
		End If

		nMax = UBound(axORDER_LINE_Ctrl)
		For nIndex = LBound(axORDER_LINE_Ctrl) To nMax
			 If TypeOf axORDER_LINE_Ctrl(nIndex) Is TextBox Or TypeOf axORDER_LINE_Ctrl(nIndex) Is MaskEdBox Then
				axORDER_LINE_Ctrl(nIndex).Text = Trim(axORDER_LINE_Ctrl(nIndex).Text)
				axORDER_LINE_Ctrl(nIndex).DataChanged = True
			End If
		Next
	End If

	If Save = True Then
		bORDER_LINEUpdateFailed = False
		nNoRepos = nNoRepos + 1
		dsORDER_LINE.UpdateRecord
		nNoRepos = nNoRepos - 1
		If bORDER_LINEUpdateFailed Then GoTo ORDER_LINE_BadData
		Save = False
	End If
	bORDER_LINEBind = False
	Exit Sub

ORDER_LINE_BadData:
	Save = False
	bORDER_LINEUpdateFailed = True
	If Action = DATA_ACTIONCLOSE Or Action = DATA_ACTIONUNLOAD Then
		Beep
		nButton = MsgBox("Changed data will be lost.  Do you wish to continue?", vbYesNo)
		If nButton = vbNo Then
			Action = DATA_ACTIONCANCEL
		Else
			bORDER_LINEUpdateFailed = False
			bORDER_LINEBind = False
			kd_ClearChangedFlags axORDER_LINE_Ctrl(), abORDER_LINE_Changed()
		End If
	Else
		Action = DATA_ACTIONCANCEL
	End If
	Exit Sub

dsORDER_LINE_ValidationErrorHandler:
		kd_RestoreChangedFlags axORDER_LINE_Ctrl(), abORDER_LINE_Changed()
	bORDER_LINEUpdateFailed = True
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub dsORDER_LINE_Reposition()
' Kadmo Generated Declarations
	Dim ds As Data

' Kadmo Generated Code Section
	If dsORDER_LINE.EditMode = DATA_EDITNONE Then
 		nNoRepos = nNoRepos + 1
		If dsORDER_LINE.Recordset.RecordCount = 0 Then
			dsORDER_LINE.Recordset.AddNew
 		End If
		nNoRepos = nNoRepos - 1
	End If
	If nNoRepos Then Exit Sub


	ORDER_LINE_SetToScreen
	Exit Sub

dsORDER_LINE_RepositionErrorHandler:
	If Err = 3021 Then
		Resume Next
	Else
		kd_DisplayError(Err)
		Resume Next
	End If

End Sub

Sub tbxE3LINE_NO_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsORDER_LINE

End Sub

Sub tbxE3QTY_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsORDER_LINE

End Sub

Sub tbxE3LINE_ORDER_NO_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
		kd_SetEditMode dsORDER_LINE

End Sub

Sub cmdORDER_LINENew_Click()
' Kadmo Generated Code Section
	kd_NewButton Me, dsORDER_LINE, nNoRepos, bORDER_LINEUpdateFailed
	If Not bORDER_LINEUpdateFailed Then
		tbxE3LINE_NO.SetFocus
		ORDER_LINE_MigrateKeys dsORDERS
		ORDER_LINE_SetToScreen
	End If

End Sub

Sub cmdORDER_LINEUpdate_Click()
' Kadmo Generated Code Section
	If dsORDER_LINE.EditMode = dbEditAdd Then
		bORDER_LINEBind = True
	End If
	If dsORDER_LINE.EditMode <> dbEditNone Then
		kd_DS_Update Me, dsORDER_LINE, nNoRepos, bORDER_LINEUpdateFailed
		If Not bORDER_LINEUpdateFailed Then ORDER_LINE_SetToScreen
	End If

End Sub

Sub cmdORDER_LINEDelete_Click()
' Kadmo Generated Code Section
	ORDER_LINE_Reset
	kd_DeleteButton dsORDER_LINE
	tbxE3LINE_NO.SetFocus    'set focus to first field of datasource

End Sub

Sub cmdfrmOrdersClose_Click()
' Kadmo Generated Code Section
	On Error GoTo cmdClose_ErrorHandler
	Unload Me
	Exit Sub

cmdClose_ErrorHandler:
Resume Next

End Sub

